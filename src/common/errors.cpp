/*
 * Maps error numbers to their texts and builds the exception that carries both. The two-part
 * constructor settles the description and composes the what() text once; the one with a source
 * delegates to it and adds the source afterwards.
 */
#include "common/errors.h"

namespace kv {

QString errorDescription(int number)
{
    // The table is wider than the ErrorNumber enum: 51, for instance, has a text here but no
    // enumerator. A new enumerator needs its own case, or it gets the default text.
    switch (number) {
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 10: return QStringLiteral("This array is fixed or temporarily locked");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 14: return QStringLiteral("Out of string space");
    case 28: return QStringLiteral("Out of stack space");
    case 35: return QStringLiteral("Sub or Function not defined");
    case 48: return QStringLiteral("Error in loading DLL");
    case 51: return QStringLiteral("Internal error");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 63: return QStringLiteral("Bad record number");
    case 67: return QStringLiteral("Too many files");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 92: return QStringLiteral("For loop not initialized");
    case 93: return QStringLiteral("Invalid pattern string");
    case 94: return QStringLiteral("Invalid use of Null");
    case 380: return QStringLiteral("Invalid property value");
    case 424: return QStringLiteral("Object required");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

static std::string makeWhat(int number, const QString &description)
{
    // Number 6 gives "Error 6: Overflow". The description goes in last, so a "%1" inside it is
    // left as it is.
    return (QStringLiteral("Error %1: %2").arg(number).arg(description)).toStdString();
}

// Members are initialised in the order the class declares them. m_what is built from m_number and
// m_description, so it must stay declared after both. Keeping the finished std::string lets what()
// return a pointer that lives as long as the object.
ProgramError::ProgramError(int number, QString description)
    : m_number(number),
      m_description(description.isEmpty() ? errorDescription(number) : std::move(description)),
      m_what(makeWhat(m_number, m_description))
{
}

ProgramError::ProgramError(int number, QString description, QString source)
    : ProgramError(number, std::move(description))
{
    // Assigned in the body because a delegating constructor can't initialise members itself.
    // m_what is already complete by then, so what() does not mention the source.
    m_source = std::move(source);
}

} // namespace kv
