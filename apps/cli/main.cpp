// indici: the library's services on a model, from a shell or a script, with no window.
//   indici [--database URL] [--app-path DIR] [--json] COMMAND ARGUMENTS...
// Exit status: 0 when all is well, 1 when the check finds a problem or a command is refused (its
// message on standard error), 2 for a wrong command line (with the usage).
#include "Commands.h"
#include "DemoDatabase.h"
#include "DocumentSettings.h"
#include "record/Codes.h"

#include <K7XBO_Global/CGlobal.h>
#include <K7X_DoruVevuzu/RuntimeError.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>

namespace {

// Says what is wrong with the command line, then the usage, on standard error.
int wrongCommandLine(const QCommandLineParser& parser, const QString& error) {
    std::fprintf(stderr, "indici: %s\n\n%s", error.toUtf8().constData(),
                 parser.helpText().toUtf8().constData());
    return 2;
}

// How a command is called: its name and its arguments.
QString usageOf(const cli::Command& command) {
    return QStringLiteral("%1 %2")
        .arg(QLatin1String(command.name), QLatin1String(command.arguments))
        .trimmed();
}

// The commands, as the usage lists them.
QString commandList() {
    QString list = QStringLiteral("Il comando, uno di:");
    for (const cli::Command& command : cli::commands())
        list += QStringLiteral("\n  ") + usageOf(command);
    return list;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("indici"));
    QCoreApplication::setOrganizationName(QStringLiteral("ctlIndici"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Indici dei modelli, senza finestre."));
    parser.addHelpOption();
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("sqlite:FILE, FILE o postgresql://utente:password@host:porta/database "
                       "(predefinito: il database della demo)."),
        QStringLiteral("url"));
    const QCommandLineOption appPath(
        QStringLiteral("app-path"),
        QStringLiteral("La cartella dell'applicazione, che contiene la cartella dei documenti."),
        QStringLiteral("cartella"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Risultato in JSON."));
    const QCommandLineOption preview(QStringLiteral("preview"),
                                     QStringLiteral("rename: elenca le modifiche senza farle."));
    parser.addOptions({database, appPath, json, preview});
    parser.addPositionalArgument(QStringLiteral("comando"), commandList());
    if (!parser.parse(QCoreApplication::arguments()))
        return wrongCommandLine(parser, parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    QStringList arguments = parser.positionalArguments();
    const cli::Command* command = cli::findCommand(arguments.value(0));
    if (!command)
        return wrongCommandLine(parser, QStringLiteral("comando mancante o sconosciuto."));
    arguments.removeFirst();
    if (arguments.size() != command->count ||
        (parser.isSet(preview) && qstrcmp(command->name, "rename") != 0))
        return wrongCommandLine(parser, QStringLiteral("argomenti errati per %1: %2")
                                            .arg(QLatin1String(command->name), usageOf(*command)));
    try {
        const demo::DemoDatabase opened = demo::openDatabase(parser.value(database));
        K7XBO_Global::CGlobal service(opened.db);
        service.setAppPath(parser.isSet(appPath) ? parser.value(appPath) : opened.appPath);
        demo::applyDocumentSettings(
            QSettings(QStringLiteral("ctlIndici"), QStringLiteral("indici-demo")));
        if (command->count > 0 && !K7X_DoruVevuzu::record::modelExists(opened.db, arguments[0]))
            throw K7X_DoruVevuzu::RuntimeError(K7X_DoruVevuzu::RuntimeError::InvalidCall,
                                               QStringLiteral("indici"),
                                               K7X_DoruVevuzu::record::modelMissing(arguments[0]));
        const cli::Outcome outcome = command->run(service, arguments, parser.isSet(preview));
        if (parser.isSet(json))
            cli::printJson(outcome.table, stdout);
        else
            cli::printText(outcome.table, stdout);
        return outcome.status;
    } catch (const K7X_DoruVevuzu::RuntimeError& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}
