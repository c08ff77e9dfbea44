// DemoDatabase: opens the demo host's database and prepares its data folder.
//
// With no argument the database is an SQLite file in the user's data folder
// (QStandardPaths::AppDataLocation), created with the sample model on first start together with
// a documents folder holding the sample report documents. "--database FILE" opens another
// SQLite file; "--database postgresql://user:password@host:port/db" opens a PostgreSQL
// database. An empty database gets the schema and the sample model. Failures are thrown as
// K7X_DoruVevuzu::RuntimeError with the driver's text.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace demo {

struct DemoDatabase {
    QSqlDatabase db;
    QString appPath; // the folder that holds the documents folder
};

DemoDatabase openDemoDatabase(const QString& location);

} // namespace demo
