// What a test needs of the machine (a tool, port 80, namespaces, a locale).
// Outside CI a missing prerequisite skips the test; with VARKEL_REQUIRE_ALL=1
// in the environment (scripts/test.sh sets it in CI) it fails the test and
// names what is missing, so a green run means every case ran.
//
// A case that runs only elsewhere (in a child process of its test, or in the
// X server's run of the same program) skips in the other runs either way;
// its reason starts with kRunsElsewhere, which tests/FailOnSkip.sh lets pass.
//
// GoogleTest:  VARKEL_GTEST_MISSING("GStreamer's RTSP server");
// Qt Test:     VARKEL_QTEST_MISSING(QStringLiteral("port 80: ") + why);
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace varkel::test {

inline bool RequireAllPrerequisites()
{
    const char* value = std::getenv("VARKEL_REQUIRE_ALL");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

inline constexpr const char kRunsElsewhere[] = "runs elsewhere: ";

} // namespace varkel::test

#define VARKEL_GTEST_MISSING(what)                                                                  \
    do {                                                                                            \
        const std::string varkelWhat = (what);                                                      \
        if (varkel::test::RequireAllPrerequisites())                                                \
            FAIL() << "missing prerequisite: " << varkelWhat;                                       \
        GTEST_SKIP() << varkelWhat;                                                                 \
    } while (false)

#define VARKEL_GTEST_ELSEWHERE(what) GTEST_SKIP() << varkel::test::kRunsElsewhere << (what)

#define VARKEL_QTEST_MISSING(what)                                                                  \
    do {                                                                                            \
        const QByteArray varkelWhat = QString(what).toUtf8();                                       \
        if (varkel::test::RequireAllPrerequisites())                                                \
            QFAIL(("missing prerequisite: " + varkelWhat).constData());                             \
        QSKIP(varkelWhat.constData());                                                              \
    } while (false)

#define VARKEL_QTEST_ELSEWHERE(what)                                                                \
    QSKIP((QByteArray(varkel::test::kRunsElsewhere) + QString(what).toUtf8()).constData())
