// The numbered files shared by continuous capture and the image server.
#include "link/NumberedFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace numberedfiles;

namespace {

// Calls nextFile image after image, handing each returned image number back as the last number,
// and checks the file names and the final count text. The run helper does the looping and writes
// "temp" for a temporary file, whose path has no fixed number. fakeTemp supplies a constant path,
// so the numbering tests create no files; only the last test makes real ones, and it removes them.
QString fakeTemp()
{
    return QStringLiteral("/tmp/TEMP.tmp");
}

// Runs n images from Count/Min/Max and returns the file names.
QStringList run(int32_t lastNumber, const QString& min, const QString& max, int n, int32_t* after = nullptr,
                QString* count = nullptr)
{
    QStringList names;
    int32_t number = lastNumber;
    for (int i = 0; i < n; ++i) {
        const NextFile f = nextFile(number, "/data/img", min, max, fakeTemp);
        names << (f.temporary ? QStringLiteral("temp") : QFileInfo(f.path).fileName());
        number = f.imageNumber;
        if (count)
            *count = f.countText;
    }
    if (after)
        *after = number;
    return names;
}

} // namespace

TEST(NumberedFiles, NamesAndFolders)
{
    EXPECT_EQ(numberedName(1), "000001.BMP");
    EXPECT_EQ(numberedName(999999), "999999.BMP");
    EXPECT_EQ(inFolder("/a/b", "x.BMP"), "/a/b/x.BMP");
    EXPECT_EQ(inFolder("/a/b/", "x.BMP"), "/a/b/x.BMP");
    // A last number of 0 makes this image 1, and the folder's trailing slash must not be doubled.
    EXPECT_EQ(nextFile(0, "/a/b/", "1", "", fakeTemp).path, "/a/b/000001.BMP");
}

TEST(NumberedFiles, CountingWrappingAndTheLastNumber)
{
    struct Case {
        const char* name;
        int32_t last;
        const char* min;
        const char* max;
        int n;
        QStringList expected;
        const char* count;
    };
    // The count is the number after the last image, before any wrap: images 1, 2, 3, 1, 2 leave
    // "3". Numbers go on rising during temporary files, so starting from 999998 gives 999999, then
    // 1000000 and 1000001 as "temp", and the count "1000002".
    const Case cases[] = {
        {"Count 1, Min 1, Max 3 wraps", 0, "1", "3", 5,
         {"000001.BMP", "000002.BMP", "000003.BMP", "000001.BMP", "000002.BMP"}, "3"},
        {"wrap to a higher Min", 4, "3", "5", 3, {"000005.BMP", "000003.BMP", "000004.BMP"}, "5"},
        {"no Max grows", 7, "1", "", 3, {"000008.BMP", "000009.BMP", "000010.BMP"}, "11"},
        {"999999 is the last numbered file", 999998, "1", "", 3, {"999999.BMP", "temp", "temp"}, "1000002"},
        {"a Max above 999999 does not bring numbers back", 999999, "1", "1000001", 3, {"temp", "temp", "000001.BMP"},
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString count;
        EXPECT_EQ(run(c.last, c.min, c.max, c.n, nullptr, &count), c.expected);
        EXPECT_EQ(count, QString(c.count));
    }
}

TEST(NumberedFiles, TemporaryFilesAreNewAndExist)
{
    const QString a = newTempFileName();
    const QString b = newTempFileName();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(QFileInfo::exists(a));
    // The names refer to files that exist on disk, so the test has to delete them itself.
    QFile::remove(a);
    QFile::remove(b);
}
