/*
 * Runs ReplacementFile through four outcomes in one temporary folder: replacing a file, taking a
 * new name, being abandoned and failing on a folder. Bytes go to the object's descriptor, and
 * put_in_place then gives them the target name, returning 0 on success. The steps share the
 * folder, so the closing checks cover what all of them left behind.
 */
#include "file_bytes.h"
#include "file_descriptor.h"
#include "replacement_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace orbelin {
namespace {

using Naming = ReplacementFile::Naming;

// Both ways of making the new file, unnamed and under a temporary name, put it in place or
// leave nothing behind.
TEST(ReplacementFile, TakesTheNameOrLeavesNothing)
{
    for (Naming naming : {Naming::UnnamedWherePossible, Naming::Named}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        auto at = [&](const char* name) { return dir.filePath(name).toStdString(); };
        // QDir sorts by name unless told otherwise, so the list can be compared with a fixed one;
        // names that start with a dot are not listed.
        auto entries = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); };
        const int kind = static_cast<int>(naming);

        test::put(at("data.js"), "oud");
        ASSERT_EQ(::chmod(at("data.js").c_str(), 0640), 0);
        {
            // The inner scope destroys the object before the folder is looked at, so its cleanup
            // is part of what is tested.
            ReplacementFile file(at("data.js"), true, 0640, naming);
            ASSERT_GE(file.fd(), 0) << kind;
            ASSERT_EQ(write_all(file.fd(), "nieuw"), 0);
            EXPECT_EQ(file.put_in_place(), 0) << kind;
        }
        EXPECT_EQ(test::slurp(at("data.js")), "nieuw") << kind;
        struct stat st {};
        ASSERT_EQ(::stat(at("data.js").c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also holds, leaving 0640 to compare.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << kind;

        {
            ReplacementFile file(at("nieuw.js"), false, 0, naming);
            ASSERT_EQ(write_all(file.fd(), "x"), 0);
            EXPECT_EQ(file.put_in_place(), 0) << kind;
        }
        EXPECT_EQ(test::slurp(at("nieuw.js")), "x") << kind;

        { // abandoned: never put in place
            ReplacementFile file(at("data.js"), true, 0640, naming);
            ASSERT_EQ(write_all(file.fd(), "weg"), 0);
        }
        // A folder cannot be renamed over: the new file goes, the folder stays.
        ASSERT_EQ(::mkdir(at("map").c_str(), 0755), 0);
        // Reading this file back later shows that the folder kept its content.
        test::put(at("map/binnen.txt"), "x");
        {
            ReplacementFile file(at("map"), true, 0644, naming);
            ASSERT_EQ(write_all(file.fd(), "weg"), 0);
            EXPECT_NE(file.put_in_place(), 0) << kind;
        }
        EXPECT_EQ(test::slurp(at("data.js")), "nieuw") << kind;
        EXPECT_EQ(test::slurp(at("map/binnen.txt")), "x") << kind;
        // A temporary left by the abandoned or the failed write would show up as a fourth entry.
        EXPECT_EQ(entries(), (QStringList{"data.js", "map", "nieuw.js"})) << kind;
    }
}

} // namespace
} // namespace orbelin
