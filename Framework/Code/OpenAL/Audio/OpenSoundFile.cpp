#include "OpenSoundFile.h"

#include "FileHandler.h"
#include "LogHandler.h"
#include "OggFile.h"
#include "Paths.h"
#include "SoundFile.h"
#include "WavFile.h"

#include <sstream>

namespace zov {

namespace {

constexpr int kLogChannel = 0;
constexpr int kLogLevel = 3;

void ReportUnsupported(const std::string& path)
{
    std::ostringstream message;
    message << "Unsupported sound file format: " << path;
    LogMessage(kLogChannel, LogHandler::LevelType(kLogLevel), message, __FILE__, __LINE__, "", "Audio");
}

} // namespace

std::shared_ptr<SoundFile> OpenSoundFile(const std::string& path)
{
    std::string fullPath = path;
    std::string extension(GetExtension(path));
    if (extension.empty() && !path.empty()) {
        extension = FindSoundFileExtension(path);
        fullPath = path + "." + extension;
    }
    std::shared_ptr<SoundFile> file;
    if (extension == "wav") {
        file = std::make_shared<WavFile>();
    } else if (extension == "ogg") {
        file = std::make_shared<OggFile>();
    } else {
        // A missing file is no news; one that exists in a form this platform
        // cannot decode is worth a line for whoever made the content.
        if (!extension.empty() && FileHandler::FileExists(fullPath, FileHandler::Bundle)) {
            ReportUnsupported(fullPath);
        }
        return nullptr;
    }
    if (!file->Open(fullPath)) {
        return nullptr;
    }
    return file;
}

} // namespace zov
