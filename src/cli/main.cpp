#include "cli/command.h"

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>

namespace Cli {
namespace {

struct Entry
{
    const char* usage;
    Handler handler;
};

std::map<std::string, Entry>& registry()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

Registration::Registration(const char* name, const char* usage, Handler handler)
{
    registry()[name] = Entry{usage, std::move(handler)};
}

QByteArray escapeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (char c : field) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

QByteArray formatRow(const ResultRow& row)
{
    QByteArray line = escapeField(row.caption);
    for (const QByteArray& cell : row.cells) {
        line += '\t';
        line += escapeField(cell);
    }
    return line;
}

void printRow(const ResultRow& row)
{
    const QByteArray line = formatRow(row) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fflush(stdout);
}

void error(const QString& message)
{
    fprintf(stderr, "vantorin-cli: %s\n", message.toLocal8Bit().constData());
}

int usage(const char* command)
{
    auto it = registry().find(command);
    if (it != registry().end())
        fprintf(stderr, "usage: vantorin-cli %s %s\n", command, it->second.usage);
    return Usage;
}

} // namespace Cli

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Same name as the program, so both find the same user data folder.
    QCoreApplication::setApplicationName(QStringLiteral("vantorin"));
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    auto& commands = Cli::registry();
    if (args.isEmpty() || !commands.count(args.first().toStdString())) {
        fprintf(stderr, "usage: vantorin-cli COMMAND [ARGS...]\ncommands:\n");
        for (const auto& [name, entry] : commands)
            fprintf(stderr, "  %s %s\n", name.c_str(), entry.usage);
        return Cli::Usage;
    }
    const std::string name = args.takeFirst().toStdString();
    return commands[name].handler(args);
}
