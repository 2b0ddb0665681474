#pragma once

#include "automation/RemoteCommandRunner.h"

#include <QString>

namespace velmora {

// What an SSH window tells the user instead of parsing, or beside a parsed result: the address that was refused,
// the changed host key, the missing client, or an answer cut off by the time budget. Empty when the answer is whole.
QString remoteAnswerNotice(const RemoteAnswer &answer, const QString &address);

} // namespace velmora
