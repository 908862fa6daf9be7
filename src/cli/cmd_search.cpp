// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// vantorin-cli convert, extract, search and news: the keyword forms, the record scan on a
// saved page, and the search workers exactly as the program runs them.
#include "cli/command.h"
#include "cli/scriptoutput.h"
#include "net/httpclient.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "search/enginerun.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/keyword.h"
#include "search/mergedresults.h"
#include "search/pagecharset.h"
#include "search/roster.h"
#include "search/rulenotices.h"
#include "search/searchsession.h"
#include "search/searchworkers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <optional>

namespace {

// Options of one command: "--name VALUE" or "--name=VALUE"; "--" ends them. Other
// arguments, also those starting with a single "-", are positional.
struct Arguments
{
    std::map<QByteArray, QByteArray> options;
    QList<QByteArray> positional;
};

// Stops with nullopt on three kinds of input: a name not in known, a name given twice, or "--name"
// as the last argument with no value. For example, {"--form=any", "a", "--dir", "x", "b"} gives
// form=any and dir=x, with a and b as positional arguments.
std::optional<Arguments> parse(const QList<QByteArray>& args, const QList<QByteArray>& known)
{
    Arguments out;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QByteArray& arg = args[i];
        if (optionsEnded || !arg.startsWith("--")) {
            out.positional.append(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The two dashes are dropped. With an '=' the value is everything after it, so "--form="
        // gives an empty value, which differs from a missing option.
        QByteArray name = arg.mid(2);
        QByteArray value;
        const qsizetype eq = name.indexOf('=');
        if (eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        } else if (i + 1 < args.size()) {
            // The next argument becomes the value even when it begins with "--". So "--dir --raw"
            // sets dir to "--raw".
            value = args[++i];
        } else {
            return std::nullopt;
        }
        // The '=' form was split off above, so this check is done on the bare name.
        if (!known.contains(name) || out.options.count(name))
            return std::nullopt;
        out.options[name] = value;
    }
    return out;
}

// Returns an empty array for a missing option. Callers that must tell a missing option from an
// empty one check options.count first.
QByteArray option(const Arguments& a, const QByteArray& name)
{
    auto it = a.options.find(name);
    return it == a.options.end() ? QByteArray() : it->second;
}

// "--raw" is a switch without a value; the other options take one.
bool takeRawSwitch(QList<QByteArray>& args)
{
    // Must run before parse, which would otherwise reject "--raw" as an unknown name. It skips the
    // argument after each other "--name" without '=' in the same way parse does, so in "--dir
    // --raw" the "--raw" stays as the value of --dir. Arguments after "--" are left alone.
    bool raw = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (args[i] == "--raw") {
            raw = true;
            // Decrementing i makes the loop look again at this index, which now holds the next
            // argument.
            args.removeAt(i--);
        } else if (args[i].startsWith("--") && !args[i].contains('=')) {
            ++i; // its value
        }
    }
    return raw;
}

// Unknown charset= values of the definitions go to stderr, once each.
void reportUnknownCharsets()
{
    QObject::connect(PageCharset::notices(), &PageCharset::unknownCharset,
                     [](const QByteArray& section, const QByteArray& value) {
                         Cli::error(QStringLiteral("[%1] charset=%2 names no known character "
                                                   "set; the page is read by its own declaration")
                                        .arg(QString::fromUtf8(section), QString::fromUtf8(value)));
                     });
}

// Faults of the definitions go to stderr, once each.
void reportFaultyDefinitions()
{
    QObject::connect(RuleNotices::instance(), &RuleNotices::faultyDefinition,
                     [](const QByteArray& section, const QString& fault) {
                         Cli::error(
                             QStringLiteral("[%1] %2").arg(QString::fromUtf8(section), fault));
                     });
}

// Points the program folder at --dir when given; the definitions must be readable there.
bool useFolder(const Arguments& a)
{
    // The folder gets a trailing '/' before it goes to AppDir, so "data" becomes "data/".
    if (a.options.count("dir")) {
        QString dir = QString::fromLocal8Bit(option(a, "dir"));
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        AppDir::setExeDir(dir);
        // The named folder is the only place the .dat files are read from.
        AppDir::setUserDataDir(dir);
    }
    // This check also runs without --dir, and then it checks the default program folder. A false
    // result makes callers exit with Failed, not with the usage text.
    const QString definitions = AppDir::filePath(QStringLiteral("fastsearch.dat"));
    if (!QFileInfo(definitions).isReadable()) {
        Cli::error(QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(definitions)));
        return false;
    }
    return true;
}

// Duplicate section names are dropped and the first-seen order is kept, because Engines::all() can
// hold several rules for one section.
QString knownSections()
{
    QStringList names;
    for (const EngineRule& rule : Engines::all()) {
        const QString name = QString::fromLatin1(rule.section);
        if (!names.contains(name))
            names.append(name);
    }
    return names.join(QLatin1Char(' '));
}

// Each entry reads as "name/category", joined by blanks, for the error that rejects --as.
QString knownWorkers()
{
    QStringList names;
    for (const RosterEntry& entry : Roster::all())
        names.append(QString::fromLatin1(entry.name) + QLatin1Char('/') +
                     QString::fromLatin1(entry.category));
    return names.join(QLatin1Char(' '));
}

// --form's keyword form (all when absent); nullopt, told on stderr, for an unknown name.
std::optional<KeywordForm> formOption(const Arguments& a)
{
    if (!a.options.count("form"))
        return KeywordForm::All;
    const auto form = Keyword::formFromName(option(a, "form"));
    if (!form)
        Cli::error(QStringLiteral("no keyword form %1; known: all any logic exact")
                       .arg(QString::fromLocal8Bit(option(a, "form"))));
    return form;
}

// --format's output form (rows when absent); nullopt, told on stderr, for an unknown name.
std::optional<Cli::Format> formatOption(const Arguments& a)
{
    if (!a.options.count("format"))
        return Cli::Format::Rows;
    const auto format = Cli::formatNamed(option(a, "format"));
    if (!format)
        Cli::error(QStringLiteral("no output format %1; known: tsv json")
                       .arg(QString::fromLocal8Bit(option(a, "format"))));
    return format;
}

// The words are joined with one blank, so `convert a b` and `convert "a b"` print the same line on
// stdout.
int convertCommand(const QList<QByteArray>& args)
{
    const auto a = parse(args, {"form"});
    if (!a || a->positional.isEmpty())
        return Cli::usage("convert");
    const auto form = formOption(*a);
    if (!form)
        return Cli::usage("convert");
    // Words given apart are typed with a blank between them, as for search.
    const QByteArray line = Keyword::convert(a->positional.join(' '), *form) + '\n';
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    return Cli::Ok;
}

// --raw is taken out first, and parse then sees only options that take values. Exactly one page
// file and a non-empty --section are required.
int extractCommand(QList<QByteArray> args)
{
    const bool raw = takeRawSwitch(args);
    const auto a = parse(args, {"section", "as", "dir", "format"});
    if (!a || a->positional.size() != 1 || option(*a, "section").isEmpty())
        return Cli::usage("extract");
    const auto format = formatOption(*a);
    if (!format)
        return Cli::usage("extract");
    const QByteArray section = option(*a, "section");
    QByteArray worker = option(*a, "as");
    // --as accepts a category as well as a worker name; a category is replaced by the name of its
    // worker before the lookup.
    if (const RosterEntry* byCategory = Roster::byCategory(worker))
        worker = byCategory->name;
    // An unknown worker returns Cli::Usage straight away rather than calling Cli::usage.
    if (a->options.count("as") && !Roster::byName(worker)) {
        Cli::error(QStringLiteral("no worker %1; known: %2")
                       .arg(QString::fromLocal8Bit(worker), knownWorkers()));
        return Cli::Usage;
    }
    // When no rule matches, the error tells an unknown section apart from one that several workers
    // run, which needs --as to choose one.
    const EngineRule* rule = Engines::find(section, worker);
    if (!rule) {
        const QList<QByteArray> workers = Engines::workersOf(section);
        if (workers.isEmpty())
            Cli::error(QStringLiteral("no engine section %1; known: %2")
                           .arg(QString::fromLocal8Bit(section), knownSections()));
        else
            Cli::error(
                QStringLiteral("section %1 is run by %2; name one with --as")
                    .arg(QString::fromLocal8Bit(section), QString::fromLatin1(workers.join(", "))));
        return Cli::usage("extract");
    }
    // The page is read before useFolder, so an unreadable page fails before the definitions are
    // looked at.
    QFile pageFile(QString::fromLocal8Bit(a->positional.first()));
    if (!pageFile.open(QIODevice::ReadOnly)) {
        Cli::error(
            QStringLiteral("cannot read %1: %2").arg(pageFile.fileName(), pageFile.errorString()));
        return Cli::Failed;
    }
    const QByteArray page = pageFile.readAll();
    if (!useFolder(*a))
        return Cli::Failed;
    const IniFile definitions(AppDir::filePath(QStringLiteral("fastsearch.dat")));
    // A section known to Engines can still be missing from the definitions file in the chosen
    // folder.
    if (!definitions.sectionExists(rule->section)) {
        Cli::error(QStringLiteral("%1 has no section %2")
                       .arg(QDir::toNativeSeparators(definitions.path()),
                            QString::fromLatin1(rule->section)));
        return Cli::Usage;
    }
    const EngineDef def = EngineDef::read(definitions, rule->section);
    if (const QString fault = def.fault(); !fault.isEmpty()) {
        Cli::error(QStringLiteral("[%1] %2").arg(QString::fromLatin1(rule->section), fault));
        return Cli::Failed;
    }
    EngineTexts texts = EngineTexts::of(*rule);
    // With --raw the page charset is left as EngineTexts::of set it, and unknown-charset notices
    // are not reported.
    if (!raw) {
        reportUnknownCharsets();
        texts.pageCharset = PageCharset::of(rule->section, def.charset, {}, page);
    }
    Cli::FormatPrinter printer(*format);
    const QList<QByteArray> engines = {def.displayName(rule->section).toUtf8()};
    // A saved page came from the section's own address: relative links resolve against it.
    const Extractor::Verdict verdict = Extractor::read(
        *rule, def, texts, Extractor::Answer{page, def.surl, {}},
        [&](const ResultRow& row) { printer.add(row, Cli::plainRow(row, rule->list, engines)); });
    // Rows are flushed before the verdict is checked, so rows found before a fault or a block are
    // still printed.
    printer.flush();
    if (!verdict.fault.isEmpty()) {
        Cli::error(
            QStringLiteral("[%1] %2").arg(QString::fromLatin1(rule->section), verdict.fault));
        return Cli::Failed;
    }
    if (verdict.blocked) {
        Cli::error(QStringLiteral("[%1] %2").arg(QString::fromLatin1(rule->section),
                                                 QStringLiteral("被拦截 (验证码)")));
        return Cli::Failed;
    }
    return Cli::Ok;
}

// One line per engine on stderr: name, outcome, rows, milliseconds, with families given (the
// self-test) the rule family of each engine, then what the transfer said and the section.
void printReports(const QList<EngineReport>& reports, const QList<QByteArray>& families = {})
{
    // Fields are separated by tabs and the text fields are escaped. The extra family column is
    // added only where families has an entry for that index, so search lines have one field fewer
    // than selftest lines.
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const EngineReport& r = reports[i];
        QByteArray line = Cli::escapeField(r.displayName().toUtf8()) + '\t' +
                          Cli::escapeField(r.outcomeText().toUtf8()) + '\t' +
                          QByteArray::number(r.rows) + '\t' + QByteArray::number(r.ms);
        if (i < families.size())
            line += '\t' + families[i];
        line += '\t' + Cli::escapeField(r.detail.toUtf8()) + '\t' + r.section + '\n';
        fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    fflush(stderr);
}

// Runs the worker as the program does for up to pages pages (a later page asks the engines
// that found rows on the one before and can give another), then prints one row per address
// in engine order and the engines' reports; fails only when no engine answered the first
// page.
int runWorker(const RosterEntry& worker, const QByteArray& keyword, bool raw, Cli::Format format,
              int pages)
{
    HttpClients clients;
    SearchWorkers workers(clients);
    // With --raw the workers keep the page bytes and no charset notices are connected.
    workers.setKeepPageBytes(raw);
    if (!raw)
        reportUnknownCharsets();
    reportFaultyDefinitions();
    SearchSession session(workers);
    MergedResults results(worker.list == ResultList::Main);
    QHash<int, QByteArray> names; // engine by roster place
    int code = Cli::Ok;
    // Each batch is prepared and committed at once, so rows merge into results in the order
    // engines answer.
    QObject::connect(&session, &SearchSession::rowsFound, [&](const EngineRows& rows) {
        names.insert(rows.slot, rows.report.displayName().toUtf8());
        results.prepare(rows.slot, rows.page, rows.rows);
        results.commit();
    });
    // Only the outcome of page 1 can set Failed. Later pages are asked for while page() < pages
    // and nextPage() agrees. For example, with pages=3: after page 1, 1<3 asks for page 2; after
    // page 3, 3<3 ends the loop with code.
    QObject::connect(&session, &SearchSession::finished, [&](const SearchOutcome& outcome) {
        if (session.page() == 1 && outcome.kind != SearchOutcome::Done)
            code = Cli::Failed;
        if (outcome.kind != SearchOutcome::Cancelled && session.page() < pages &&
            session.nextPage())
            return;
        QCoreApplication::exit(code);
    });
    session.start(worker, keyword);
    // Blocks until the finished handler calls exit, so rows are printed only after the last page.
    QCoreApplication::exec();

    Cli::FormatPrinter printer(format);
    for (int i = 0; i < results.size(); ++i) {
        QList<QByteArray> engines;
        // Engine names are listed once per merged row, in the order of its sources.
        for (const MergedResults::Source& source : results.at(i).sources)
            if (!engines.contains(names.value(source.slot)))
                engines.append(names.value(source.slot));
        printer.add(results.row(i), Cli::plainRow(results.row(i), worker.list, engines));
    }
    printer.flush();
    printReports(session.reports());
    // The summary line, with the total row count and the number of merged duplicates, is written
    // only when at least one duplicate was merged.
    if (results.mergedRows() > 0) {
        const QByteArray line = QStringLiteral("共 %1 条结果（合并 %2 条重复）\n")
                                    .arg(results.size())
                                    .arg(results.mergedRows())
                                    .toUtf8();
        fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    return code;
}

// Entries with KeywordSource::None are news digests. Asking with None lists the digests; any other
// value lists the searching categories.
QString knownCategories(KeywordSource wanted)
{
    QStringList names;
    for (const RosterEntry& entry : Roster::all()) {
        const bool digest = entry.keyword == KeywordSource::None;
        if (digest == (wanted == KeywordSource::None))
            names.append(QString::fromLatin1(entry.category));
    }
    return names.join(QLatin1Char(' '));
}

int searchCommand(QList<QByteArray> args)
{
    const bool raw = takeRawSwitch(args);
    const auto a = parse(args, {"dir", "form", "format", "pages"});
    if (!a || a->positional.size() < 2)
        return Cli::usage("search");
    const auto format = formatOption(*a);
    if (!format)
        return Cli::usage("search");
    bool pagesOk = true;
    // A value that is not a number clears pagesOk. "0", "101" and "abc" are all rejected, and
    // without --pages one page is fetched.
    const int pages = a->options.count("pages") ? option(*a, "pages").toInt(&pagesOk) : 1;
    if (!pagesOk || pages < 1 || pages > 100) {
        Cli::error(QStringLiteral("--pages wants a number from 1 to 100, not %1")
                       .arg(QString::fromLocal8Bit(option(*a, "pages"))));
        return Cli::usage("search");
    }
    // Categories with KeywordSource::None are digests and belong to the news command, so they are
    // refused here.
    const RosterEntry* worker = Roster::byCategory(a->positional.first());
    if (!worker || worker->keyword == KeywordSource::None) {
        Cli::error(QStringLiteral("no search category %1; known: %2")
                       .arg(QString::fromLocal8Bit(a->positional.first()),
                            knownCategories(KeywordSource::Edit)));
        return Cli::Usage;
    }
    const std::optional<KeywordForm> form = formOption(*a);
    if (!form)
        return Cli::usage("search");
    const QByteArray typed = a->positional.mid(1).join(' ');
    // The auxiliary searches take the text as typed.
    const QByteArray keyword =
        worker->keyword == KeywordSource::Oedit ? typed : Keyword::forRequest(typed, *form);
    // The folder is checked only after every argument is valid, so argument errors do not depend
    // on it.
    if (!useFolder(*a))
        return Cli::Failed;
    return runWorker(*worker, keyword, raw, *format, pages);
}

int newsCommand(QList<QByteArray> args)
{
    const bool raw = takeRawSwitch(args);
    const auto a = parse(args, {"dir", "format"});
    if (!a || a->positional.size() != 1)
        return Cli::usage("news");
    const auto format = formatOption(*a);
    if (!format)
        return Cli::usage("news");
    const RosterEntry* worker = Roster::byCategory(a->positional.first());
    if (!worker || worker->keyword != KeywordSource::None) {
        Cli::error(QStringLiteral("no news digest %1; known: %2")
                       .arg(QString::fromLocal8Bit(a->positional.first()),
                            knownCategories(KeywordSource::None)));
        return Cli::Usage;
    }
    if (!useFolder(*a))
        return Cli::Failed;
    // A digest takes no keyword and always fetches exactly one page.
    return runWorker(*worker, {}, raw, *format, 1);
}

// One canary query per enabled engine; a line per engine as the search prints them.
int selftestCommand(const QList<QByteArray>& args)
{
    const auto a = parse(args, {"dir"});
    if (!a)
        return Cli::usage("selftest");
    // Every named section is checked before the folder, so a typo fails with the usage status.
    for (const QByteArray& section : a->positional) {
        if (Engines::workersOf(section).isEmpty()) {
            Cli::error(QStringLiteral("no engine section %1; known: %2")
                           .arg(QString::fromLocal8Bit(section), knownSections()));
            return Cli::Usage;
        }
    }
    if (!useFolder(*a))
        return Cli::Failed;
    HttpClients clients;
    const QList<EngineJob> jobs = EngineRun::selfTestJobs(a->positional, {}, clients);
    QList<QByteArray> families;
    // printReports pairs families with reports by index, in the order runAll returns its results.
    for (const EngineJob& job : jobs)
        families.append(EngineDef::familyName(job.def.family));
    std::atomic<bool> cancel{false};
    QList<EngineReport> reports;
    for (const EngineResult& result : EngineRun::runAll(jobs, &cancel))
        reports.append(result.report);
    printReports(reports, families);
    // Healthy only when every report is Ok. An empty report list counts as healthy.
    const bool healthy = std::all_of(reports.cbegin(), reports.cend(), [](const EngineReport& r) {
        return r.outcome == EngineReport::Ok;
    });
    return healthy ? Cli::Ok : Cli::Failed;
}

const Cli::Registration convertRegistration("convert", "[--form all|any|logic|exact] TEXT...",
                                            convertCommand);
const Cli::Registration extractRegistration("extract",
                                            "--section NAME [--as WORKER] [--dir DIR] [--raw] "
                                            "[--format tsv|json] PAGEFILE",
                                            extractCommand);
const Cli::Registration searchRegistration(
    "search",
    "[--dir DIR] [--form all|any|logic|exact] [--raw] [--format tsv|json] [--pages N] "
    "websearch|websearch2|weben|mp3search|mp3en|softcn|searchdevi|searchnews|DelphiVCL|Crksoft "
    "KEYWORD...",
    searchCommand);
const Cli::Registration newsRegistration("news",
                                         "[--dir DIR] [--raw] [--format tsv|json] "
                                         "new|stock|game|sport",
                                         newsCommand);
const Cli::Registration selftestRegistration("selftest", "[--dir DIR] [SECTION...]",
                                             selftestCommand);

} // namespace
