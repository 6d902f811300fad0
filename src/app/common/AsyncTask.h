#pragma once

#include "services/clients/NetworkError.h"
#include "services/workers/WorkerPool.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv {

// Why a worker's work failed: the text of what it threw and whether it was the connection.
struct TaskError {
    QString text;
    bool network = false;   // no connection to the server, or no answer in time
    bool timedOut = false;  // no answer in time

    // What a person reads: a connection failure in words, never the transport's text.
    QString shown() const { return network ? QString::fromStdString(NetworkError::inWords(timedOut)) : text; }
};

// What a worker hands back to the UI thread: a value, or what it threw.
template <typename T>
struct AsyncOutcome {
    std::optional<T> value;
    TaskError error;
    bool ok() const { return value.has_value(); }
};

// Runs core calls (database, server) on the program's own workers, off the UI thread, and brings
// the outcome back to it.
// Anything the work throws arrives as a TaskError (or its text), so nothing escapes into Qt's
// event loop.
// The callbacks are dropped when `context` is destroyed before the work ends; the work itself
// must therefore own (capture by value) everything it touches.
class AsyncTask {
public:
    template <typename Work, typename Done, typename Failed>
    static void run(QObject* context, Work work, Done done, Failed failed) {
        using Raw = std::invoke_result_t<Work>;
        using Value = std::conditional_t<std::is_void_v<Raw>, bool, Raw>;
        using Outcome = AsyncOutcome<Value>;

        // The watcher outlives a destroyed context so that it still ends and counts the work done.
        auto* watcher = new QFutureWatcher<Outcome>();
        QPointer<QObject> guard(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, guard, done = std::move(done), failed = std::move(failed)]() mutable {
                             Outcome outcome = watcher->result();
                             watcher->deleteLater();
                             --pending();
                             if (!guard) return;
                             deliver(outcome, done, failed);
                         });
        ++pending();
        // Shared only because the pool takes a copyable function.
        auto promise = std::make_shared<QPromise<Outcome>>();
        auto shared = std::make_shared<Work>(std::move(work));
        promise->start();
        watcher->setFuture(promise->future());
        WorkerPool::instance().start([promise, shared] {
            promise->addResult(perform<Outcome>(*shared));
            promise->finish();
        });
    }

    // Work started and not yet delivered (tests wait for it to reach zero).
    static std::atomic<int>& pending() {
        static std::atomic<int> count{0};
        return count;
    }

private:
    // The work's value, or what it threw.
    template <typename Outcome, typename Work>
    static Outcome perform(Work& work) {
        Outcome outcome;
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
                work();
                outcome.value = true;
            } else {
                outcome.value = work();
            }
        } catch (const NetworkError& e) {
            outcome.error = {QString::fromStdString(e.what()), true, e.timedOut()};
        } catch (const std::exception& e) {
            outcome.error.text = QString::fromStdString(e.what());
        } catch (...) {
            outcome.error.text = QStringLiteral("Unknown error");
        }
        return outcome;
    }

    template <typename Outcome, typename Done, typename Failed>
    static void deliver(Outcome& outcome, Done& done, Failed& failed) {
        // A failing callback must not escape into the event loop either: it lands in `failed`.
        try {
            if (!outcome.ok()) {
                fail(failed, outcome.error);
            } else if constexpr (std::is_invocable_v<Done>) {
                done();
            } else {
                done(std::move(*outcome.value));
            }
        } catch (const std::exception& e) {
            fail(failed, TaskError{QString::fromStdString(e.what())});
        } catch (...) {
            fail(failed, TaskError{QStringLiteral("Unknown error")});
        }
    }

    // `failed` takes either the whole TaskError or only its text.
    template <typename Failed>
    static void fail(Failed& failed, const TaskError& error) {
        if constexpr (std::is_invocable_v<Failed&, const TaskError&>) {
            failed(error);
        } else {
            failed(error.text);
        }
    }
};

}  // namespace qv
