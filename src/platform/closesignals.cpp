/*
 * Turns SIGTERM and SIGINT into a callback in the event loop: the handler writes a byte into a
 * socket pair, and a notifier on the other end reads it. endOnCloseSignals ends the process inside
 * the handler instead; the later of the two set-ups wins.
 */
#include "platform/closesignals.h"

#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kv::platform {

namespace {
int g_fds[2] = {-1, -1};
QPointer<QSocketNotifier> g_notifier;

// Only async-signal-safe calls such as write may be made here, so no Qt code.
void onUnixSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_fds[0], &byte, 1);
}

void endAtOnce(int)
{
    ::_exit(0);
}
} // namespace

void installCloseSignals(QObject *owner, std::function<void()> onSignal)
{
    // The pointer turns null when the owner deletes the notifier, and a later call then reuses the
    // open pair.
    if (g_notifier)
        return;
    // The pair stays open for the life of the process: the signal handler
    // may write into it at any moment.
    if (g_fds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, owner);
    g_notifier = notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char buf[16];
        [[maybe_unused]] ssize_t n = ::read(g_fds[1], buf, sizeof buf);
        onSignal();
    });
    struct sigaction sa = {};
    sa.sa_handler = onUnixSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

void endOnCloseSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = endAtOnce;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace kv::platform
