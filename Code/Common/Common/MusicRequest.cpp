/*
 * Saves and loads the music request as a version and six fields. Load fills a local request and
 * assigns it to this one only after the mode check, so a throw on the way leaves the current music
 * untouched. The mode is held as an int but stored as one byte, and the paused flag comes last.
 */
#include "MusicRequest.h"

#include "ArchiveIO.h"

namespace zov {

void MusicRequest::Save(OutputArchive& archive) const
{
    ArchiveWriteVersion(archive, 0);
    ArchiveWriteCString(archive, m_previousTrack);
    ArchiveWriteCString(archive, m_currentTrack);
    ArchiveWriteFloat(archive, m_fadeDuration);
    ArchiveWriteFloat(archive, m_fadeElapsed);
    ArchiveWriteByte(archive, static_cast<uint8_t>(m_playbackMode));
    ArchiveWriteBool(archive, m_fadePaused);
}

void MusicRequest::Load(InputArchive& archive)
{
    MusicRequest read;
    ArchiveReadVersion(archive, 0);
    ArchiveReadString(archive, read.m_previousTrack);
    ArchiveReadString(archive, read.m_currentTrack);
    ArchiveReadFloat(archive, read.m_fadeDuration);
    ArchiveReadFloat(archive, read.m_fadeElapsed);
    ArchiveReadByteAsInt(archive, read.m_playbackMode);
    ArchiveReadBool(archive, read.m_fadePaused);
    ArchiveCheck(archive, read.m_playbackMode < 2, "Invalid PlaybackMode");
    *this = read;
}

} // namespace zov
