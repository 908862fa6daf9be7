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
    return def;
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
