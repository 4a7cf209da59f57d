#pragma once
// Writing a data project on the fly and an ISO image to DVD: the command
// lines, the files they need and the readers of what the preparatory runs
// print. Plain code the main window calls.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace kv {

// --- readers of the preparatory runs ------------------------------------------------------

// The free blocks a dvdrecord probe reports: the number after the first
// "Blocks total:" that a later "Blocks current:" follows (leading blanks
// skipped, digits up to the first other character). 0 when either label is
// missing, no digit stands there or the count is too large for bytes.
qint64 dvdProbeBlocks(const QString &output);

// cdrdao msinfo's answer: the last line of its output, "start,next" (digits,
// a comma, digits; blanks around it dropped). Nothing when it is anything else.
std::optional<QString> msinfoPosition(const QString &output);

// mkisofs -print-size's count: the number after the first "Total extents
// scheduled to be written = ", up to the end of its line (or of the output).
// Nothing when the label is missing or no whole number follows it.
std::optional<qint64> printSizeExtents(const QString &output);

// The first line of mkisofs output that tells of a source file it cannot
// read ("... File <path> is not readable - ignoring"): mkisofs leaves the
// file out and still succeeds, so a disc from it would lack the file.
// Nothing when there is none.
std::optional<QString> unreadableFileLine(const QString &output);

// --- numbers ------------------------------------------------------------------------------

// The 2048-byte sectors of an image of `bytes` bytes; a part sector counts whole.
qint64 imageSectors(qint64 bytes);

// --- command lines (each as the runner takes it) ------------------------------------------

// "<dvdrecord>" dev=<address> -v -dao -dummy "<dvdrecord>": a write that the
// probe's parser stops at "Starting to write"; -dummy keeps it a simulation
// should it run on. ProDVD takes the bare bus,target,lun.
QString dvdProbeCommand(const QString &dvdrecordPath, bool useProDVD, bool useSPTI, const QString &deviceID);

// "<cdrdao>" msinfo<device fragment>.
QString msinfoCommand(const QString &cdrdaoPath, const QString &writeDeviceFragment);

// The mkisofs arguments of a further session: " -C start,next", and with
// importSession " -M " and the writer's address (from the writer list's text,
// "b,t,l: name"). A writer text without ":" raises error 5.
QString multisessionArguments(const QString &position, bool importSession, bool useSPTI, const QString &writerText);

// "<mkisofs>" -print-size<multisession arguments><isoCommand>.
QString printSizeCommand(const QString &mkisofsPath, const QString &multisession, const QString &isoCommand);

// The pipeline's first half: "<mkisofs>" <multisession arguments> -quiet <isoCommand>.
QString pipelineMkisofsHalf(const QString &mkisofsPath, const QString &multisession, const QString &isoCommand);

// The second half to CD: "<cdrdao>" write<device><options>"<mkisofs.toc>".
QString cdWriterHalf(const QString &cdrdaoPath, const QString &writeDeviceFragment, const QString &writeOptions,
                     const QString &dataToc);

// The second half to DVD: "<dvdrecord>"<dvd fragment> -tsize <extents>s -.
QString dvdWriterHalf(const QString &dvdrecordPath, const QString &writeDVDFragment, qint64 extents);

// An ISO image to DVD: "<dvdrecord>"<dvd fragment> -tsize=<sectors>s "<image>".
QString dvdImageCommand(const QString &dvdrecordPath, const QString &writeDVDFragment, qint64 sectors,
                        const QString &imagePath);

// The shell line of command.bat: both halves split as the runner splits a
// command line, every word single-quoted, joined by " | ". Error 5 when a half
// is no valid command line.
QString pipelineShellLine(const QString &mkisofsHalf, const QString &writerHalf);

// --- files --------------------------------------------------------------------------------

// mkisofs.toc, CR LF lines: CD_ROM_XA (multisession) or CD_ROM, TRACK MODE1,
// DATAFILE "-" and the length as mm:ss:ff (one sector a frame), and for fewer
// than 300 extents the ZERO line that pads the track to 4 seconds. A count
// beyond 32 bits raises error 6.
QByteArray mkisofsTocText(bool multisession, qint64 extents);

} // namespace kv
