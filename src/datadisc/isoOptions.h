#pragma once
// What the ISO options dialog computes without its widgets: the key filter of
// the volume descriptor fields and the file-system limits it warns about.
#include <QString>

namespace kv {

// The character code to pass on for a typed key, 0 to discard it.
// blnFullCharSet False keeps to the d-characters ("A"-"Z", "0"-"9", "_"),
// True to the a-characters (those plus the space and ! " % & ' ( ) * + , - . /
// : ; < = > ?). Only while `compliantPVD` (the Compliant PVD box) is ticked
// does the filter change or drop printable keys; control characters other
// than Backspace, and DEL, are always dropped.
int checkASCII(int KeyAscii, bool blnFullCharSet, bool compliantPVD);

// The boxes checkSettings looks at.
struct IsoLimitBoxes {
    bool joliet = false;
    bool longJoliet = false;
    bool rockRidge = false;
    bool iso1999 = false;
    bool udf = false;
};

// The lines of the file-system limits warning, each msgISOLimits filled in
// and followed by CR LF; "" when nothing limits anything.
QString isoLimitLines(const IsoLimitBoxes &boxes);

} // namespace kv
