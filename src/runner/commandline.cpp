/*
 * Reads the line once, character by character, with one flag for an open quote and one for an
 * argument that has begun. Finished arguments collect in order. A refusal comes back as an error
 * text with the list emptied, so no half-split command is left to run.
 */
#include "runner/commandline.h"

namespace kv {

SplitCommand splitCommandLine(const QString &commandLine)
{
    SplitCommand out;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        if (c == QLatin1Char('"')) {
            if (quoted && i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one quote of the argument.
                current += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            // The quote itself begins the argument, so an empty pair counts: a "" b gives three
            // arguments, the middle one empty.
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument) {
                out.arguments << current;
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (quoted) {
        // A quote that opens an argument and never closes it.
        out.error = QStringLiteral("The command line has an unmatched double quote and was not run: %1")
                        .arg(commandLine);
        out.arguments.clear();
        return out;
    }
    if (inArgument)
        out.arguments << current;
    // An empty first argument is refused like a blank line; later empty ones are kept.
    if (out.arguments.isEmpty() || out.arguments.first().isEmpty()) {
        out.error = QStringLiteral("The command line names no program.");
        out.arguments.clear();
    }
    return out;
}

} // namespace kv
