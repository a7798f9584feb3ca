// A race ThreadSanitizer must report under qt-tsan.supp: a worker thread and
// a QTimer slot write the same int with nothing ordering them (the flag the
// slot waits for is relaxed, so it orders nothing). Qt's event loop runs
// the slot, so a suppression that matches any frame in Qt Core hides it.
#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

struct Shared {
    int value = 0;
    std::atomic<bool> written{false};
};

void WorkerWrites(Shared& shared)
{
    shared.value = 1;
    shared.written.store(true, std::memory_order_relaxed);
}

void SlotWrites(Shared& shared)
{
    shared.value = 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Shared shared;
    std::thread worker([&] { WorkerWrites(shared); });
    QTimer timer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    QObject::connect(&timer, &QTimer::timeout, &app, [&] {
        if (shared.written.load(std::memory_order_relaxed)) {
            SlotWrites(shared);
            app.quit();
        } else if (std::chrono::steady_clock::now() > deadline) {
            std::fputs("the worker never wrote\n", stderr);
            status = 1;
            app.quit();
        }
    });
    timer.start(1);
    app.exec();
    worker.join();
    if (status == 0)
        std::fputs("no report: ThreadSanitizer did not see the race\n", stderr);
    return status;
}
