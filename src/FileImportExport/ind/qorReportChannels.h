// The six numbered report channels (text files in the report directory),
// the report directory itself and the naming of debug files.
#ifndef QOR_REPORT_CHANNELS_H
#define QOR_REPORT_CHANNELS_H

#include <cstdint>
#include <cstdio>
#include <string>

// Channels: 1 mesh summary, 2 mapped mesh summary, 3 debug edge summary,
// 4 face topology summary, 5 face summary (XML), 6 geometry (XML).
// Reports exist only with a host debug interface and QOR_REPORT set;
// otherwise every operation is a silent no-op.

// The value of QOR_REPORT with '/' separators and a trailing '/', or null.
// Read once per process.
const char* qorReportDirectory();

// Full file name of a channel (built once per run), or null.
const char* qorLogFileName(int iChannel);
const char* qorLogMainFileName();

// First open of the run: truncate and write the banner; otherwise nothing.
void qorLogStart(int iChannel);
// Makes sure the channel is open (first open of the run truncates and
// writes the banner, later ones append).
void qorLogOpen(int iChannel);
// Writes a ready text unchanged, opening the channel when needed.
void qorLogWrite(int iChannel, const char* psText);
// Formats a message (at most 1023 characters) and writes it to channel 1.
void qorLogPrintf(const char* psFormat, ...) __attribute__((format(printf, 1, 2)));
// Flushes and closes; the next write in the same run appends.
void qorLogClose(int iChannel);
void qorLogCloseAll();
// The channel's open file, or null.  A caller that writes into it directly
// holds a qorLogChannelLock from this call to the end of its writes, so that
// no other thread closes the file in between.
FILE* qorLogFile(int iChannel);
// Holds the channel lock (recursive) for its lifetime.
class qorLogChannelLock {
public:
    qorLogChannelLock();
    ~qorLogChannelLock();
    qorLogChannelLock(const qorLogChannelLock&) = delete;
    qorLogChannelLock& operator=(const qorLogChannelLock&) = delete;
};
// Opens the channel, writes a memory report into it and closes it again.
uint64_t qorLogMemoryDump(int iChannel, const char* psCaption);
// Per-run reset: closes every channel and makes the next use of each
// channel start a new file with a new banner.
void qorLogReset();

// The path prefix of the run's debug files, or an empty string.
std::string qorLogPathPrefix();
// prefix + "_" + name, or an empty string when there is no prefix (then no
// debug file is written).
std::string qorDebugFilePath(const char* psName);

// The bare name of a debug universal file: model name ("qor" when the host
// gives none usable as a file name), "_2D_" or "_3D_", the name, "_" and the
// number when it is positive, ".unv".
std::string qorDebugUnvFileName(int iNumber, const char* psName, bool bPlanar);

// Debug file names: the host's model name when it is usable inside a file
// name in the report directory, else null (also without a debug interface).
const char* qorUsableModelName();

#endif
