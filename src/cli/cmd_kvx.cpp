// vantorin-cli kvx [--save NAME] FILE...
// Reads record files in order into one list, as the open command does, prints its rows, and
// with --save saves the list as the save command does for the name chosen in its dialog.
#include "cli/command.h"
#include "search/recordfile.h"

#include <QFile>

namespace {

int runKvx(const QList<QByteArray>& args)
{
    QList<QString> files;
    QString saveName;
    bool haveSave = false;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--save") {
            if (haveSave || i + 1 >= args.size() || args[i + 1].isEmpty())
                return Cli::usage("kvx");
            haveSave = true;
            saveName = QFile::decodeName(args[++i]);
        } else if (!optionsDone && arg.startsWith("--")) {
            return Cli::usage("kvx");
        } else {
            files.append(QFile::decodeName(arg));
        }
    }
    if (files.isEmpty())
        return Cli::usage("kvx");

    int exit = Cli::Ok;
    RecordList list;
    for (const QString& file : files) {
        QString error;
        if (!RecordFile::open(list, file, &error)) {
            Cli::error(file + QStringLiteral(": ") + error);
            exit = Cli::Failed;
        }
    }
    for (const ResultRow& row : list.rows)
        Cli::printRow(row);
    if (haveSave) {
        QString error;
        if (RecordFile::save(list, saveName, &error) == RecordFile::SaveResult::Failed) {
            Cli::error(error);
            exit = Cli::Failed;
        }
    }
    return exit;
}

const Cli::Registration registration("kvx", "[--save NAME] FILE...", runKvx);

} // namespace
