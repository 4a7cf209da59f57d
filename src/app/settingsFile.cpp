/*
 * Turns the program's settings into INI-style text and back, driven by tables that tie each key
 * name to a value form, a reading pass and a variable. Writing walks the tables section by section
 * and formats each variable. Reading ignores the section headers: each line's key is looked up in
 * one index over all tables and applied if it belongs to the running pass. A value that can't be
 * used is recorded as a failure and reading goes on. Device lines are only collected while
 * reading; applyDeviceLines() later matches them against the drive records the caller supplies.
 */
#include "app/settingsFile.h"
#include "common/numbers.h"

#include "common/errors.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace kv {

namespace {

// How a key's value is written and read.
enum class Form {
    Boolean,  // "True" / "False"
    Int16,    // whole number, 16-bit variable
    Int32,    // whole number, 32-bit variable (window sizes in twips)
    Box,      // check-box value 0, 1 or 2
    Number,   // single-precision number, "." as decimal point
    Text,     // unchanged
    Position, // written from the window's Left|Top, read as text
    Version,  // written from strVersionText, ignored when read
    Writer,   // written from the writer's device number, read as text
    Reader,   // the same for the reader
};

// Each key belongs to exactly one pass, so running both passes over the same text applies a key's
// line once.
enum class Pass { Preload, Load };

using Ref = void *(*)(MainState &, ControlSettings &);

// One row ties a key in the file to its variable. The form alone decides which type the untyped
// pointer from ref is cast to, so form and member type must agree; the compiler can't check this.
struct Key {
    const char *name;
    Form form;
    Pass pass;
    Ref ref; // points at a bool, qint16, qint32, int, float or QString by form
};

// These lambdas capture nothing, which lets them convert to the plain function pointer type Ref.
// The table can then be constant, while the objects to work on are supplied at each call.
#define KV_STATE(member) [](MainState &s, ControlSettings &) -> void * { return &s.member; }
#define KV_CONTROL(member) [](MainState &, ControlSettings &c) -> void * { return &c.member; }

constexpr Pass P = Pass::Preload;
constexpr Pass L = Pass::Load;

// To add a setting, add a row here or in a table below: the writer, the index and both passes pick
// it up from there. Row order is the order of the lines in the file.
const Key kUserSettings[] = {
    {"FlashIcon", Form::Boolean, L, KV_STATE(blnFlashIcon)},
    {"Restore Position", Form::Boolean, P, KV_STATE(blnRestorePosition)},
    {"Confirm Temp", Form::Boolean, L, KV_STATE(blnConfirmTemp)},
    {"UseProDVD", Form::Boolean, P, KV_STATE(blnUseProDVD)},
    {"Cdrdao Verbose", Form::Int16, L, KV_STATE(intCdrdaoVerbose)},
};

const Key kMainSettings[] = {
    {"Check Cue Files", Form::Box, L, KV_CONTROL(chkCheckCUE)},
    {"SPTI Interface", Form::Box, P, KV_CONTROL(chkUseSPTI)},
    {"MRURead", Form::Text, L, KV_STATE(currentReadFolder)},
    {"MRUWrite", Form::Text, L, KV_STATE(currentFolder)},
    {"UseDriverTable", Form::Boolean, L, KV_STATE(blnUseDriverTable)},
    {"CommandLog Font", Form::Text, L, KV_CONTROL(commandLogFont)},
    {"CommandLog Size", Form::Number, L, KV_CONTROL(commandLogSize)},
    {"Version", Form::Version, L, KV_STATE(strVersionText)},
    {"ShowSettings", Form::Boolean, L, KV_CONTROL(mnuDeviceSettings)},
    {"ShowCommandLog", Form::Boolean, L, KV_CONTROL(mnuLog)},
    {"MouseOver Help", Form::Boolean, L, KV_CONTROL(mnuMouseOver)},
    {"Confirm Write", Form::Boolean, L, KV_CONTROL(mnuConfirmWrite)},
    {"Always on Top", Form::Boolean, L, KV_CONTROL(mnuOnTop)},
    {"Autohide Settings", Form::Box, L, KV_CONTROL(chkAutoHide)},
    {"Minimize To Tray", Form::Box, L, KV_CONTROL(chkMinToTray)},
    {"Startup Position", Form::Position, P, KV_STATE(strStartupPosition)},
    {"Language", Form::Text, P, KV_STATE(strLanguage)},
};

// The device section's two fixed keys; the "Device" lines follow them.
const Key kDeviceSettings[] = {
    {"WriterDevice", Form::Writer, L, KV_STATE(strWriterDeviceKey)},
    {"ReaderDevice", Form::Reader, L, KV_STATE(strReaderDeviceKey)},
};

const Key kAudioCD[] = {
    {"TempFolder", Form::Text, L, KV_STATE(strTempFolder)},
    {"CDTextFilter", Form::Text, L, KV_STATE(strCDTextFilter)},
    {"2secGap", Form::Boolean, L, KV_STATE(b2secGap)},
    {"UseCDText", Form::Boolean, L, KV_STATE(blnUseCDText)},
    {"Audio Width", Form::Int32, L, KV_STATE(authorWidth)},
    {"Audio Height", Form::Int32, L, KV_STATE(authorHeight)},
    {"MRUAudio", Form::Text, L, KV_STATE(audioCurrentFolder)},
    {"MRUExtract", Form::Text, L, KV_STATE(extractCurrentFolder)},
    {"ExtractPath", Form::Text, L, KV_STATE(extractPath)},
    {"AutoWriteAudio", Form::Boolean, L, KV_STATE(blnAutoWriteAudio)},
    {"Decode MP3", Form::Text, L, KV_STATE(strDecodeMP3)},
    {"Decode APE", Form::Text, L, KV_STATE(strDecodeAPE)},
    {"Decode OGG", Form::Text, L, KV_STATE(strDecodeOGG)},
    {"Decode FLAC", Form::Text, L, KV_STATE(strDecodeFLAC)},
    {"Decode MPC", Form::Text, L, KV_STATE(strDecodeMPC)},
    {"Decode AAC", Form::Text, L, KV_STATE(strDecodeAAC)},
    {"WaveGain", Form::Text, L, KV_STATE(strWaveGainCommand)},
};

const Key kDataCD[] = {
    {"Data Width", Form::Int32, L, KV_STATE(dataWidth)},
    {"Data Height", Form::Int32, L, KV_STATE(dataHeight)},
    {"Confirm ISO Settings", Form::Boolean, L, KV_STATE(ISOSettings)},
    {"AutoWriteData", Form::Boolean, L, KV_STATE(blnAutoWriteData)},
    {"MRUData", Form::Text, L, KV_STATE(dataCurrentFolder)},
    {"ISOLevel2", Form::Boolean, L, KV_STATE(b31chrs)},
    {"Joliet", Form::Boolean, L, KV_STATE(bJoliet)},
    {"LongJoliet", Form::Boolean, L, KV_STATE(bLongJoliet)},
    {"RockRidge", Form::Boolean, L, KV_STATE(bRockRidge)},
    {"UDF", Form::Boolean, L, KV_STATE(bUDF)},
    {"DontRelocate", Form::Boolean, L, KV_STATE(bDontRelocate)},
    {"CheckPVD", Form::Boolean, L, KV_STATE(bUpperCase)},
    {"VersionNo", Form::Boolean, L, KV_STATE(bVersionNo)},
    {"ISOLevel4", Form::Boolean, L, KV_STATE(blnISOLevel4)},
    {"RelaxISO", Form::Boolean, L, KV_STATE(bRelaxISO)},
    {"SortableDate", Form::Boolean, L, KV_STATE(blnSortableDate)},
    {"FolderContentsOnly", Form::Int16, L, KV_STATE(intAddFolderContents)},
    {"CacheInodes", Form::Boolean, L, KV_CONTROL(blnCacheInodes)},
};

// The DVD prefix is needed for more than readability: keys are looked up without their section, so
// "Joliet" and "DVDJoliet" must differ to reach separate variables.
const Key kDataDVD[] = {
    {"DVDFolderContentsOnly", Form::Int16, L, KV_STATE(intdvdAddFolderContents)},
    {"DVDVideoFolderContentsOnly", Form::Int16, L, KV_STATE(intdvdvAddFolderContents)},
    {"DVDMRUData", Form::Text, L, KV_STATE(dataCurrentFolderDVD)},
    {"DVDMRUVideo", Form::Text, L, KV_STATE(dataCurrentFolderDVDVideo)},
    {"DVDISOLevel2", Form::Boolean, L, KV_STATE(b31chrsDVD)},
    {"DVDJoliet", Form::Boolean, L, KV_STATE(bJolietDVD)},
    {"DVDLongJoliet", Form::Boolean, L, KV_STATE(bLongJolietDVD)},
    {"DVDRockRidge", Form::Boolean, L, KV_STATE(bRockRidgeDVD)},
    {"DVDUDF", Form::Boolean, L, KV_STATE(bUDFDVD)},
    {"DVDDontRelocate", Form::Boolean, L, KV_STATE(bDontRelocateDVD)},
    {"DVDCheckPVD", Form::Boolean, L, KV_STATE(bUpperCaseDVD)},
    {"DVDVersionNo", Form::Boolean, L, KV_STATE(bVersionNoDVD)},
    {"DVDISOLevel4", Form::Boolean, L, KV_STATE(blnISOLevel4DVD)},
    {"DVDRelaxISO", Form::Boolean, L, KV_STATE(bRelaxISODVD)},
    {"DVDSortableDate", Form::Boolean, L, KV_STATE(blnSortableDateDVD)},
};

const Key kFreedbSettings[] = {
    {"Server", Form::Int16, L, KV_STATE(intServer)},
    {"ServerList", Form::Text, L, KV_STATE(strServerList)},
    {"Email", Form::Text, L, KV_STATE(strFreedbEmail)},
};

#undef KV_STATE
#undef KV_CONTROL

// A header with a view of its key table. The tables are namespace-level constants, so the pointer
// stays valid for the whole run. Where devices is true, the "Device" lines follow the fixed keys.
struct Section {
    const char *header;
    const Key *keys;
    size_t count;
    bool devices;
};

// Taking the array by reference lets the compiler deduce N, so the count follows the table when
// rows are added or removed.
template <size_t N>
constexpr Section section(const char *header, const Key (&keys)[N], bool devices = false)
{
    return Section{header, keys, N, devices};
}

const Section kSections[] = {
    section("[User Settings]", kUserSettings),
    section("[Main Settings]", kMainSettings),
    section("[Device Settings]", kDeviceSettings, true),
    section("[Audio CD]", kAudioCD),
    section("[Data CD]", kDataCD),
    section("[Data DVD]", kDataDVD),
    section("[Freedb Settings]", kFreedbSettings),
};

// This key may occur on many lines, one per drive, so it is handled apart from the tables and has
// no row in them.
const QString kDeviceKey = QStringLiteral("Device");

// Maps each key name to its table row. It is built once, on the first call, and its pointers lead
// into the constant tables, so they never go stale.
const QHash<QString, const Key *> &keyIndex()
{
    static const QHash<QString, const Key *> index = [] {
        QHash<QString, const Key *> h;
        // The index spans all sections. If two rows shared a name, the later insert would replace
        // the earlier one and the first variable would no longer be read.
        for (const Section &s : kSections)
            for (size_t i = 0; i < s.count; ++i)
                h.insert(QString::fromLatin1(s.keys[i].name), &s.keys[i]);
        return h;
    }();
    return index;
}

// A value holds one line: a line break in it (a folder name may carry one)
// would end the key line early and turn the rest into a line of its own.
QString oneLine(const QString &value)
{
    qsizetype end = 0;
    while (end < value.size() && value[end] != u'\r' && value[end] != u'\n')
        ++end;
    // Only the part before the first break is kept: "ab", a line feed and "cd" are written as
    // "ab".
    return end == value.size() ? value : value.left(end);
}

// These are fixed English words, independent of the system language, and Applier::apply()
// recognises them in either letter case.
QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Single precision, up to seven significant digits, always "." ("9", "9.75").
QString numberText(float f)
{
    // Seven digits hide the noise from widening a float to a double: 0.1f is written as "0.1", not
    // "0.1000000015".
    return QString::number(double(f), 'g', 7);
}

// Produces the text after "=" for one key. The const_casts are there only because ref takes
// non-const references; nothing is changed through the pointer, and a new case must keep to that.
QString valueText(const Key &k, const MainState &state, const ControlSettings &controls)
{
    void *p = k.ref(const_cast<MainState &>(state), const_cast<ControlSettings &>(controls));
    switch (k.form) {
    case Form::Boolean:
        return boolText(*static_cast<bool *>(p));
    case Form::Int16:
        return QString::number(*static_cast<qint16 *>(p));
    case Form::Int32:
        return QString::number(*static_cast<qint32 *>(p));
    case Form::Box:
        return QString::number(*static_cast<int *>(p));
    case Form::Number:
        return numberText(*static_cast<float *>(p));
    case Form::Text:
    case Form::Version:
        return oneLine(*static_cast<QString *>(p));
    // The next three forms don't use the pointer from ref. They write the current values in
    // controls, while reading fills the MainState string that the table row names. A window at
    // 1200 and 300 gives "1200|300".
    case Form::Position:
        return QString::number(controls.windowLeft) + u'|' + QString::number(controls.windowTop);
    case Form::Writer:
        return oneLine(controls.writerDeviceNumber);
    case Form::Reader:
        return oneLine(controls.readerDeviceNumber);
    }
    return QString();
}

// Splits at CR LF, LF or CR. Empty lines are kept, because run() derives the reported line numbers
// from the list positions. A line end at the very end of the text adds no extra empty line.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one break. Without this skip each such pair would add an empty line
            // and shift all later line numbers.
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}


// A number as the settings write it: optional sign, digits with an optional
// "." fraction, optional exponent; blanks around it are allowed.
std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok); // always the C locale
    // Catches text of the right shape whose value is too large for a double, such as "1e999".
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The number at the start of the text ("9,75" gives 9, "abc" gives 0).
std::optional<float> parseLeadingNumber(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^[ \\t]*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    // The pattern isn't anchored at the end, so whatever follows the number is ignored: "9.75 pt"
    // gives 9.75. Having no number at all gives 0, while an empty result is kept for numbers out
    // of range.
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0.0f;
    const double d = m.captured(1).toDouble();
    // The range is checked before narrowing, because converting a double beyond the float range to
    // float is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(d);
}

// Carries the state of one reading pass. It holds references, so both targets must outlive it, and
// each pass uses a fresh object so that the failures of the two passes stay apart.
struct Applier {
    MainState &state;
    ControlSettings &controls;
    QList<SettingsFailure> failures;
    // run() sets this before it handles a line, and fail() reads it, so conversion code needn't
    // pass line numbers around.
    qsizetype lineNumber = 0;

    // Only records the problem. The caller leaves the variable untouched, and the pass continues
    // with the next line.
    void fail(const QString &key, const QString &value, int number)
    {
        failures.append(SettingsFailure{lineNumber, key, value, number, errorDescription(number)});
    }

    // A whole number within lo..hi, halves rounded to even; nothing (and a
    // failure) otherwise.
    std::optional<qint64> toInteger(const QString &key, const QString &value, qint64 lo, qint64 hi)
    {
        const std::optional<double> d = parseNumber(value);
        if (!d) {
            fail(key, value, errTypeMismatch);
            return std::nullopt;
        }
        // Rounding comes before the range check, so for a 16-bit key "32767.4" is accepted as
        // 32767, while "32767.5" becomes 32768 and counts as an overflow. "2.5" gives 2.
        const double r = roundHalfEven(*d);
        // The comparison is done on doubles, so a huge value such as 1e300 is refused before the
        // cast to qint64, which would be undefined for it.
        if (r < double(lo) || r > double(hi)) {
            fail(key, value, errOverflow);
            return std::nullopt;
        }
        return qint64(r);
    }

    // Converts the value by the key's form and stores it. A variable is assigned only after its
    // conversion succeeded, so after a failure it keeps its earlier value, such as a default.
    void apply(const Key &k, const QString &key, const QString &value)
    {
        void *p = k.ref(state, controls);
        switch (k.form) {
        // Besides the two words, a number is accepted: "0" is false and any other, such as "-1" or
        // "1", is true. Blanks are allowed around a number but not around the words, so " True" is
        // a type mismatch.
        case Form::Boolean: {
            if (value.compare(u"True", Qt::CaseInsensitive) == 0) {
                *static_cast<bool *>(p) = true;
            } else if (value.compare(u"False", Qt::CaseInsensitive) == 0) {
                *static_cast<bool *>(p) = false;
            } else if (const std::optional<double> d = parseNumber(value)) {
                *static_cast<bool *>(p) = *d != 0;
            } else {
                fail(key, value, errTypeMismatch);
            }
            return;
        }
        case Form::Int16:
            if (const auto v = toInteger(key, value, -32768, 32767))
                *static_cast<qint16 *>(p) = qint16(*v);
            return;
        case Form::Int32:
            if (const auto v = toInteger(key, value, std::numeric_limits<qint32>::min(),
                                         std::numeric_limits<qint32>::max()))
                *static_cast<qint32 *>(p) = qint32(*v);
            return;
        case Form::Box:
            // A check box takes 0, 1 and 2 (grey) only.
            if (const auto v = toInteger(key, value, -32768, 32767)) {
                // Two limits apply with different errors: "40000" already failed as an overflow in
                // toInteger(), while "3" fits 16 bits but is an invalid property value. "1.5"
                // rounds to 2 and is accepted.
                if (*v < 0 || *v > 2)
                    fail(key, value, errInvalidPropertyValue);
                else
                    *static_cast<int *>(p) = int(*v);
            }
            return;
        // More lenient than the integer forms: "abc" sets 0 without a failure, and only a number
        // beyond the float range is reported.
        case Form::Number:
            if (const std::optional<float> f = parseLeadingNumber(value))
                *static_cast<float *>(p) = *f;
            else
                fail(key, value, errOverflow);
            return;
        // Stored exactly as it stands, blanks included. A position stays one string with its "|"
        // here.
        case Form::Text:
        case Form::Position:
        case Form::Writer:
        case Form::Reader:
            *static_cast<QString *>(p) = value;
            return;
        case Form::Version:
            return; // read and used for nothing
        }
    }

    // Walks the text once and applies the keys of one pass. If a key occurs twice, both lines are
    // applied in order, so the last one with a valid value wins.
    void run(const QByteArray &text, Pass pass, QList<DeviceSettingsLine> *devices)
    {
        const QStringList lines = splitLines(QString::fromUtf8(text));
        const QHash<QString, const Key *> &index = keyIndex();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            lineNumber = i + 1;
            const QString &line = lines[i];
            // Only the first "=" separates, so a value may contain more of them: "MRURead=/a=b"
            // gives the value "/a=b".
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue; // no key: a header, an empty line, or "=..."
            // Neither part is trimmed and the lookup is case-sensitive, so "Joliet =True" or
            // "joliet=True" names no known key and is passed over.
            const QString key = line.left(eq);
            const QString value = line.mid(eq + 1);
            if (key == kDeviceKey) {
                // Collected in the load pass only, and only if the caller wants them; in other
                // cases the line is dropped without a failure.
                if (pass == Pass::Load && devices)
                    devices->append(parseDeviceLine(value, lineNumber));
                continue;
            }
            // An unknown key yields a null pointer and is skipped silently, so a file with extra
            // keys can still be read.
            const Key *k = index.value(key);
            if (k && k->pass == pass)
                apply(*k, key, value);
        }
    }

    // Splits the value at "|" into the text members. "1|Drive|x" fills number, name and driver,
    // leaves the other four empty and sets fieldCount to 3.
    static DeviceSettingsLine parseDeviceLine(const QString &value, qsizetype lineNumber)
    {
        const QStringList f = value.split(u'|');
        DeviceSettingsLine d;
        // This order must match the field list in formatSettings(), because the position alone
        // tells the fields apart.
        QString *members[] = {&d.number,        &d.name,          &d.driver,       &d.driverOptions,
                              &d.isWriter,      &d.readerOptions, &d.writerOptions};
        for (qsizetype i = 0; i < 7 && i < f.size(); ++i)
            *members[i] = f[i];
        // Keeps the true count, which may be below or above seven, so that applyDeviceLines() can
        // tell a missing field from an empty one.
        d.fieldCount = f.size();
        d.lineNumber = lineNumber;
        return d;
    }
};

} // namespace

QString settingsFilePath()
{
    return platform::programPath(QStringLiteral("\\kestrovane.ini"));
}

QByteArray formatSettings(const MainState &state, const ControlSettings &controls,
                          const QList<DeviceSettingsLine> &devices)
{
    QString out;
    bool first = true;
    // Every line goes through here, which keeps the CR LF ends uniform, including the one after
    // the last line.
    auto line = [&out](const QString &s) {
        out += s;
        out += QLatin1String("\r\n");
    };
    for (const Section &s : kSections) {
        // This must come before the blank line is written, or a skipped section would leave a
        // second blank line behind.
        if (s.devices && devices.isEmpty())
            continue;
        // The blank line goes between sections, so none precedes the first header.
        if (!first)
            line(QString());
        first = false;
        line(QString::fromLatin1(s.header));
        for (size_t i = 0; i < s.count; ++i)
            line(QString::fromLatin1(s.keys[i].name) + u'=' + valueText(s.keys[i], state, controls));
        if (s.devices) {
            for (const DeviceSettingsLine &d : devices) {
                const QStringList fields{d.number,   d.name,          d.driver,       d.driverOptions,
                                         d.isWriter, d.readerOptions, d.writerOptions};
                // Each field is cut at a line break by itself. Cutting the joined text instead
                // would also lose all the fields after the break.
                QStringList cleaned;
                for (const QString &f : fields)
                    cleaned.append(oneLine(f));
                line(kDeviceKey + u'=' + cleaned.join(u'|'));
            }
        }
    }
    // run() decodes with fromUtf8(), so the two must stay in step for non-ASCII folder names to
    // survive.
    return out.toUtf8();
}

bool saveSettingsFile(const QString &path, const QByteArray &text, QString *errorText)
{
    // QSaveFile writes to a temporary file and puts it in place of the target only in commit().
    // Without a successful commit the old file remains.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorText)
            *errorText = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // A short write counts as a failure and, through the short-circuit, keeps commit() from being
    // called, so a truncated file never replaces the old one.
    if (file.write(text) != text.size() || !file.commit()) {
        // The message is built before cancelWriting(), while the file object still holds the error
        // of the failed step.
        if (errorText)
            *errorText = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

SettingsReadStatus readSettingsFile(const QString &path, QByteArray *text, QString *errorText)
{
    // Checked before opening so that an absent file, as on a first start, is told apart from one
    // that can't be opened.
    if (!QFileInfo::exists(path))
        return SettingsReadStatus::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return SettingsReadStatus::Failed;
    }
    QByteArray data = file.readAll();
    // readAll() has no way to signal an error and may return partial data, so the error state is
    // asked for separately. On failure the caller's buffer is left as it was.
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return SettingsReadStatus::Failed;
    }
    if (text)
        *text = std::move(data);
    return SettingsReadStatus::Read;
}

// Works on the same bytes as applyLoadSettings(), so the file needs to be read only once for both
// passes.
QList<SettingsFailure> applyPreloadSettings(const QByteArray &text, MainState &state,
                                            ControlSettings &controls)
{
    Applier a{state, controls, {}};
    a.run(text, Pass::Preload, nullptr);
    return a.failures;
}

QList<SettingsFailure> applyLoadSettings(const QByteArray &text, MainState &state,
                                         ControlSettings &controls,
                                         QList<DeviceSettingsLine> *devices)
{
    Applier a{state, controls, {}};
    a.run(text, Pass::Load, devices);
    return a.failures;
}

// Restores saved drive options through the pointers that lookup returns, so the records themselves
// change. Lines are handled independently: a failure in one doesn't stop the next.
QList<SettingsFailure> applyDeviceLines(const QList<DeviceSettingsLine> &lines,
                                        const DeviceRecordLookup &lookup)
{
    QList<SettingsFailure> failures;
    for (const DeviceSettingsLine &d : lines) {
        const std::optional<DeviceRecordView> rec = lookup(d.number);
        // Tested before the field count, so even an incomplete line causes no failure when its
        // drive is absent.
        if (!rec)
            continue;
        auto missing = [&] {
            failures.append(SettingsFailure{d.lineNumber, kDeviceKey, QString(), errSubscript,
                                            errorDescription(errSubscript)});
        };
        // Without a second field there is no name to compare, so none of the record's members may
        // be touched.
        if (d.fieldCount < 2) {
            missing();
            continue;
        }
        if (d.name != rec->deviceName)
            continue; // the drive at that number is not the one the line was written for
        // Listed in the file order of fields 3 to 7; the loop below relies on this to work out
        // which field each entry needs.
        const std::pair<QString *, const QString *> members[] = {
            {rec->Driver, &d.driver},
            {rec->DriverOptions, &d.driverOptions},
            {rec->isWriter, &d.isWriter},
            {rec->ReaderOptions, &d.readerOptions},
            {rec->WriterOptions, &d.writerOptions},
        };
        for (qsizetype i = 0; i < 5; ++i) {
            // Entry i needs field i + 3. With fieldCount 5, Driver, DriverOptions and isWriter are
            // set, then i = 3 needs 6 fields: one failure is recorded and the last two members
            // keep their values.
            if (d.fieldCount < i + 3) {
                missing();
                break;
            }
            // A null target means the record offers no such member, so the field is skipped
            // without a failure.
            if (members[i].first)
                *members[i].first = *members[i].second;
        }
    }
    return failures;
}

} // namespace kv
