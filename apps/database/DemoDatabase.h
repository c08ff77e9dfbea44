// DemoDatabase: opens the database of the demo host and of the command line, and prepares the
// demo's data folder. No widgets: a program without a display uses it too.
//
// A location is empty (the demo's SQLite file, ctlIndici/indici-demo/indici.sqlite in the user's
// data folder), "sqlite:FILE" or a plain FILE, or "postgresql://user:password@host:port/db". The
// application folder is the SQLite file's folder, or the demo's data folder for PostgreSQL.
// Failures are thrown as K7X_DoruVevuzu::RuntimeError with the driver's text.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace demo {

struct DemoDatabase {
    QSqlDatabase db;
    QString appPath; // the folder that holds the documents folder
};

// A model of KX06_MODELLI.
struct Model {
    QString code;
    QString description;
};

// The models of the database, by code, read through the statement runner.
QList<Model> listModels(const QSqlDatabase& db);

// Opens the database as it is; a missing SQLite file is refused.
DemoDatabase openDatabase(const QString& location);
// Opens it as the demo does: a missing or empty database gets the schema and the sample model, a
// missing documents folder the sample report documents.
DemoDatabase openDemoDatabase(const QString& location);

} // namespace demo
