#pragma once

#include "automation/runner/RemoteCommandRunner.h"

#include <QString>

namespace velmora {

// What an SSH window tells the user about one device instead of parsing, or beside a parsed result, in one
// sentence (a changed host key adds what to do about it): the address that was refused, a refusal of plink (host
// key, login, connection), the missing client, a device that did not answer in time, or an answer cut off by the
// time budget or the size limit. Empty when the answer is whole.
QString remoteAnswerNotice(const RemoteAnswer &answer, const QString &address);

} // namespace velmora
