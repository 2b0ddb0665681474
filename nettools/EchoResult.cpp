/*
 * Decides reachability: an echo reply came from the very address probed.
 */
#include "nettools/EchoResult.h"

namespace velmora {

bool answered(const EchoResult &result)
{
    return result.replied && result.kind == ReplyKind::EchoReply && !result.target.isEmpty() &&
           result.source == result.target;
}

} // namespace velmora
