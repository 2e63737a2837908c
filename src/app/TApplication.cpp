/*
 * Routes every event through deliverReported, handing it the database rollback that undoes a
 * failed handler's changes.
 */
#include "app/TApplication.h"

#include "db/quarnDatabase.h"
#include "platform/qt/ErrorReport.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverReported([&] { return QApplication::notify(receiver, event); }, [] { database.rollback(); });
}
