// Runs test functions in a private network: a child process of the test
// binary, in a user and network namespace of its own with loopback and one
// adapter "vk0" (10.213.8.1/24; a dummy interface, or one end of a veth pair
// where the kernel has no dummy). The real discovery export may broadcast
// there: nothing leaves the namespace. Where no namespace can be made, the
// parent test is skipped, never run on the host's network.
//
// Parent:  VARKEL_RUN_IN_PRIVATE_NETWORK("childFunction");
// Child:   VARKEL_REQUIRE_PRIVATE_NETWORK(); at the top of childFunction.
#pragma once

#include <QString>
#include <QStringList>
#include "Prerequisites.h"

namespace varkel::programtest {

class PrivateNetwork {
public:
    static constexpr const char* kAdapterName = "vk0";
    static constexpr const char* kAdapterAddress = "10.213.8.1";

    enum class Outcome { Passed, Failed, Skipped };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString output;
    };

    // Runs the named test functions of this binary in a child inside a
    // private network.
    static Result Run(const QStringList& functions);
    // True in such a child (after it entered its namespace).
    static bool Inside();
    // Called by PrepareProcess: a child enters its namespace, or exits with
    // the "cannot isolate" code.
    static void EnterIfChild();
};

} // namespace varkel::programtest

#define VARKEL_RUN_IN_PRIVATE_NETWORK(...)                                                                   \
    do {                                                                                                     \
        const auto varkelResult = varkel::programtest::PrivateNetwork::Run(QStringList{__VA_ARGS__});        \
        if (varkelResult.outcome == varkel::programtest::PrivateNetwork::Outcome::Skipped)                   \
            VARKEL_QTEST_MISSING(QStringLiteral("user and network namespaces:\n") + varkelResult.output);           \
        QVERIFY2(varkelResult.outcome == varkel::programtest::PrivateNetwork::Outcome::Passed,               \
                 qPrintable(varkelResult.output));                                                           \
    } while (false)

#define VARKEL_REQUIRE_PRIVATE_NETWORK()                                                                     \
    do {                                                                                                     \
        if (!varkel::programtest::PrivateNetwork::Inside())                                                  \
            VARKEL_QTEST_ELSEWHERE("inside a private network only");                                                     \
    } while (false)
