#pragma once
// What the data window shows of the model, as plain values: icon keys of
// the list's rows, the size texts and the capacity of a project kind.
#include "datadisc/dataProject.h"

#include <QLocale>
#include <QString>

namespace kv {

// Bytes of the capacity bar: a CD (80 minutes) and a single-layer DVD.
inline constexpr qint64 kCdCapacity = 734003008;
inline constexpr qint64 kDvdCapacity = 4706074624;

// The icon key of a list row: "folder" for a folder; for a file "icon" and
// the lower-case extension of its source ("novalidextension" without one),
// shared by its type; an "exe" or "ico" file gets the extension and the
// timer text of the moment, an icon of its own.
QString iconKeyFor(const FolderObjects &entry, const QString &timerText);
// The seconds-since-midnight timer as text, its fraction in the locale's form.
QString timerText(double secondsSinceMidnight, const QLocale &locale = QLocale());
double secondsSinceMidnight();

// Whole bytes grouped by threes with the locale's group separator
// ("1,234,567"; "0" for nothing). The C locale groups with ",".
QString formatByteCount(double bytes, const QLocale &locale = QLocale());

} // namespace kv
