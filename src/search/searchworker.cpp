#include "search/searchworker.h"

#include "net/httpclient.h"
#include "platform/appdir.h"
#include "platform/ini.h"
#include "search/engines.h"
#include "search/extractor.h"
#include "search/pagecharset.h"

SearchWorker::SearchWorker(const WorkerSpec& spec, QByteArray keyword, const HttpClients& clients,
                           QObject* parent)
    : QThread(parent), m_spec(spec), m_keyword(std::move(keyword)), m_clients(clients)
{
    qRegisterMetaType<ResultRow>();
    qRegisterMetaType<ResultList>();
    qRegisterMetaType<SearchOutcome>();
}

SearchWorker::~SearchWorker()
{
    cancel();
    wait();
}

QByteArray SearchWorker::requestAddress(const QByteArray& surl, const QByteArray& keyword,
                                        const QByteArray& surl2, ResultList list)
{
    if (list == ResultList::News)
        return surl;
    return surl + keyword + surl2;
}

void SearchWorker::run()
{
    SearchOutcome outcome;
    const IniFile definitions(AppDir::readPath(QStringLiteral("fastsearch.dat")));
    const char* flagName = m_spec.flagFileName();
    const IniFile flags(flagName ? AppDir::readPath(QString::fromLatin1(flagName)) : QString());

    for (const RosterEngine& engine : m_spec.engines) {
        if (m_cancel) {
            outcome.kind = SearchOutcome::Cancelled;
            break;
        }
        const EngineRule* rule = Engines::find(engine.section, m_spec.name);
        if (!rule)
            continue;
        // A missing, empty or non-numeric flag leaves the engine on.
        if (flagName && flags.readInteger(engine.section, "num", 1) == 0)
            continue;
        const EngineDef def = EngineDef::read(definitions, engine.section);
        const QByteArray address = requestAddress(def.surl, m_keyword, def.surl2, rule->list);
        HttpResponse page;
        try {
            page = m_clients.client(engine.client)->fetch(address, RequestOptions{}, &m_cancel);
        } catch (const HttpError& e) {
            outcome.kind = m_cancel ? SearchOutcome::Cancelled : SearchOutcome::Failed;
            outcome.section = engine.section;
            outcome.error = QString::fromLocal8Bit(e.what());
            break;
        }
        EngineTexts texts = EngineTexts::of(*rule);
        if (!m_keepPageBytes)
            texts.pageCharset =
                PageCharset::of(engine.section, def.charset, page.contentType, page.body);
        Extractor::scan(*rule, def, texts, page.body,
                        [&](const ResultRow& row) { emit rowFound(row, rule->list); });
    }
    emit ended(outcome);
}
