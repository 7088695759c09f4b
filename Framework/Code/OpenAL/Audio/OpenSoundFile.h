#pragma once

#include <memory>
#include <string>

namespace zov {

class SoundFile;

// Opens a sound file of the game data with the reader its extension names:
// "wav" a WavFile, "ogg" an OggFile, letter case counting. A path without an
// extension gets the first one FindSoundFileExtension finds. Other formats
// ("caf", "mp3", ...) cannot be decoded on this platform: an existing file of
// such a form is reported to the log as unsupported, and nothing opens.
// Returns an empty pointer whenever nothing could be opened. Any thread.
std::shared_ptr<SoundFile> OpenSoundFile(const std::string& path);

} // namespace zov
