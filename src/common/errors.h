#pragma once
// Program errors carry the classic error numbers, so the error report can
// show the number and its description whatever raised it.
#include <QString>
#include <exception>
#include <string>

namespace kv {

enum ErrorNumber : int {
    errInvalidArgument = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscript = 9,
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errBadFileName = 52,
    errFileNotFound = 53,
    errFileAlreadyOpen = 55,
    errDeviceIO = 57,
    errFileExists = 58,
    errDiskFull = 61,
    errPastEndOfFile = 62,
    errBadRecordNumber = 63,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,
    errInvalidPropertyValue = 380,
};

// The classic description of an error number ("Overflow" for 6); an unknown
// number gives "Application-defined or object-defined error".
QString errorDescription(int number);

class ProgramError : public std::exception {
public:
    explicit ProgramError(int number, QString description = QString());
    // An error passed on by a module under its own name and number.
    ProgramError(int number, QString description, QString source);
    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    // The module that raised the error, "" when it is the program itself.
    const QString &source() const { return m_source; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    QString m_source;
    std::string m_what;
};

} // namespace kv
