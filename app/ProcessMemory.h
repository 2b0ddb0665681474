#pragma once

namespace velmora {

// Lets the blocks that saving, opening and drawing a large map free stay in the process for the next such step,
// instead of going back to the system at once. Called first thing in main().
void keepFreedMemoryForReuse();

} // namespace velmora
