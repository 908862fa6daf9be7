#include "platform/ansicodec.h"
#include "platform/ini.h"
#include "search/engines.h"

namespace {

QByteArray ansi(const char* utf8)
{
    return Ansi::fromUnicode(QString::fromUtf8(utf8));
}

} // namespace

EngineDef EngineDef::read(const IniFile& file, const QByteArray& section)
{
    EngineDef def;
    const auto key = [&](const char* name) { return file.readString(section, name); };
    def.surl = key("surl");
    def.surl2 = key("surl2");
    def.recordStart = key("string1");
    def.recordEnd = key("string2");
    def.urlEnd = key("string3");
    def.descriptionEnd = key("string4");
    def.urlStart = key("string5");
    def.urlPrefix = key("string6");
    def.layoutADescriptionEnd = key("string7");
    def.layoutAUrlStart = key("string9");
    def.layoutBUrlStart = key("string10");
    def.altUrlEnd = key("string32");
    def.urlStartAlt1 = key("string52");
    def.urlStartAlt2 = key("string53");
    def.urlStartAlt3 = key("string54");
    def.urlStartAlt4 = key("string55");
    def.charset = key("charset");
    def.agent = key("agent");
    def.timeoutSeconds = file.readInteger(section, "timeout", 0);
    def.testKeyword = key("test");
    def.name = key("name");
    def.page = key("page");
    def.pageSize = file.readInteger(section, "pagesize", 10);
    if (def.pageSize <= 0)
        def.pageSize = 10;
    return def;
}

QByteArray EngineDef::pageAddress(const QByteArray& query, int number) const
{
    QByteArray address = surl + query + surl2;
    if (number <= 1)
        return address;
    if (page.isEmpty())
        return {};
    const qint64 offset = qint64(number - 1) * pageSize;
    QByteArray text = page;
    text.replace("{page}", QByteArray::number(number));
    text.replace("{offset}", QByteArray::number(offset));
    text.replace("{first}", QByteArray::number(offset + 1));
    return address + text;
}

QString EngineDef::displayName(const QByteArray& section) const
{
    const QString shown = Ansi::toUnicode(name).trimmed();
    return shown.isEmpty() ? QString::fromLatin1(section) : shown;
}

EngineTexts EngineTexts::of(const EngineRule& rule)
{
    EngineTexts texts;
    if (rule.list == ResultList::Main) {
        texts.engineCell = engineCellFor(rule.home, ansi(rule.label));
        texts.markerCell = rule.plainDot ? QByteArray(".") : blueDot();
    } else if (rule.sourceTag) {
        texts.sourceTag = ansi(rule.sourceTag);
        texts.hasSourceTag = true;
    }
    return texts;
}
