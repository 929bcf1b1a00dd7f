#pragma once
// What an engine reports for a file it could not start, as for a missing file: Started, then
// Ended(Failed), both later on the UI thread, never from inside the call that failed.
#include "EngineEvent.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <string>

// Queued to context. current() says whether that file is still the latest; report() may end the
// engine and context with it, after which nothing more is reported.
inline void ReportFailedStartLater(QObject *context, std::function<bool()> current,
                                   std::function<void(const EngineEvent &)> report, std::string why)
{
    QTimer::singleShot(0, context, [alive = QPointer<QObject>(context), current, report, why] {
        if (!current())
            return;
        report(EngineEvent::Of(EngineEvent::Started));
        if (!alive || !current())
            return;
        EngineEvent ended = EngineEvent::Of(EngineEvent::Ended);
        ended.reason = EndReason::Failed;
        ended.error = why;
        report(ended);
    });
}
