#include "platform/ini.h"

IniFile::IniFile(QString path) : m_path(std::move(path)) {}
