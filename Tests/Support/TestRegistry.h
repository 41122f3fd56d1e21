#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Lets one area executable run several QTest classes: each class registers itself
// with TOVLI_TEST and the shared main runs them in the order they were linked.
namespace TestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

struct Entry {
    const char* name;
    Factory make;
};

std::vector<Entry>& entries();

struct Registration {
    Registration(const char* name, Factory make) { entries().push_back({ name, std::move(make) }); }
};

} // namespace TestRegistry

#define TOVLI_TEST(Class)                                                                          \
    static const TestRegistry::Registration tovliTestRegistration##Class(                          \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });
