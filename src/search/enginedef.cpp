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
    def.string1 = key("string1");
    def.string2 = key("string2");
    def.string3 = key("string3");
    def.string4 = key("string4");
    def.string5 = key("string5");
    def.string6 = key("string6");
    def.string7 = key("string7");
    def.string9 = key("string9");
    def.string10 = key("string10");
    def.string32 = key("string32");
    def.string52 = key("string52");
    def.string53 = key("string53");
    def.string54 = key("string54");
    def.string55 = key("string55");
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
