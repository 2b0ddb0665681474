#pragma once

class QSaveFile;

namespace velmora {

// Commits a QSaveFile only when every byte reached the disk. QSaveFile keeps what is written in a buffer and
// writes it out inside commit(), where a full disk still lets the short file replace the old one; flushing first
// makes the failure show while the old file is untouched. False on any failure: the file's error() and
// errorString() say why, and the caller cancels the writing (or lets the QSaveFile go) to drop the partial copy.
bool commitWhole(QSaveFile &file);

} // namespace velmora
