#pragma once

#include "automation/runner/RemoteCommandRunner.h"

#include <QString>

namespace velmora {

// Why an answer to "sh cdp neigh detail" is not read as the device's neighbour table, in one sentence; empty when
// it is the device's whole answer. Besides the runner's notices this covers what plink printed when it refused the
// login or could not reach the device: those lines come from plink, not from the device.
QString cdpAnswerNotice(const RemoteAnswer &answer, const QString &address);

} // namespace velmora
