// The record-file reader on any file: delimiter detection, line splitting and field
// splitting. Every line becomes exactly one row, and the columns grow to hold the cells.
#include "fuzzsupport.h"
#include "search/recordfile.h"

namespace {

struct Scratch
{
    QString path = Fuzz::scratchFile("records.KVX");
    ~Scratch() { QFile::remove(path); }
};

qsizetype lineCount(const QByteArray& contents)
{
    qsizetype n = contents.count('\n');
    if (!contents.isEmpty() && !contents.endsWith('\n'))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scratch scratch;
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    Fuzz::writeFile(scratch.path, contents);

    RecordList list;
    QString error;
    FUZZ_CHECK(RecordFile::open(list, scratch.path, &error));
    FUZZ_CHECK(list.rows.size() == lineCount(contents));
    // Reading again appends with the delimiter already found.
    const char delimiter = list.delimiter;
    FUZZ_CHECK(RecordFile::open(list, scratch.path, &error));
    FUZZ_CHECK(list.delimiter == delimiter);
    FUZZ_CHECK(list.rows.size() == 2 * lineCount(contents));

    // What is read can be written and read again.
    const QByteArray saved = RecordFile::serialize(list);
    RecordList again;
    again.delimiter = list.effectiveDelimiter();
    const QList<QByteArray> lines = saved.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        RecordFile::appendLine(again, lines[i].chopped(1), again.delimiter);
    FUZZ_CHECK(again.rows.size() == list.rows.size());
    return 0;
}
