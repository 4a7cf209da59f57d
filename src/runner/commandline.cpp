#include "runner/commandline.h"

namespace kv {

SplitCommand splitCommandLine(const QString &commandLine)
{
    SplitCommand out;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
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
        // An odd number of quotes means some argument would have to carry a
        // quote of its own, which this rule cannot express.
        out.error = QStringLiteral("The command line has an unmatched double quote and was not run: %1")
                        .arg(commandLine);
        out.arguments.clear();
        return out;
    }
    if (inArgument)
        out.arguments << current;
    if (out.arguments.isEmpty() || out.arguments.first().isEmpty()) {
        out.error = QStringLiteral("The command line names no program.");
        out.arguments.clear();
    }
    return out;
}

} // namespace kv
