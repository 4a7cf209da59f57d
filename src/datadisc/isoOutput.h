#pragma once
// What the data window does with one line of mkisofs's output while it
// writes an image file: the progress percentage, status texts and the
// duplicate-name warning, in the order the line calls for them; and which
// of them tell that the image is not the project.
#include <QList>
#include <QString>

namespace kv {

struct IsoOutputAction {
    enum Kind {
        Progress,     // bar maximum 100 and value `percent`; status `text`
        Status,       // status text `text`
        DuplicateBox, // the msgDupeFileName warning box
        Failure,      // reading the percentage failed with error `error`
    } kind = Status;
    int step = 0; // the step of the handler that asks for it
    qint16 percent = 0;
    QString text;
    int error = 0;
    // The line tells a failure: the run has not made the project's image,
    // whatever mkisofs's exit code, and `text` (for the box, the box's text)
    // is what the status panel shows after the run.
    bool failure = false;
};

// The reactions to one line, in order (a later status text wins). Texts
// are compared with letter case; the percentage is the number between the
// last blank before "% done, estimate finish " and the "%", read in the C
// locale and rounded halves to even. Failures: a duplicate Joliet name,
// folders too deep, no first writable address, and a source file mkisofs
// cannot read (it leaves the file out and still ends with 0; the status
// shows its line, which names the file).
QList<IsoOutputAction> isoOutputActions(const QString &CommandOutputs);

} // namespace kv
