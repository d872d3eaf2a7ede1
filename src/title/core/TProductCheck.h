#pragma once

#include <memory>

namespace platform::runtime {
class LocalStore;
}

namespace title {

// One installed flag per product of the game family, kept in the store
// "CorvaneProduct" that every title shares.
class TProductCheck {
public:
    static constexpr const char* kStoreName = "CorvaneProduct";

    bool caldrinInstalled = false;
    bool orrickInstalled = false;
    bool selvaneInstalled = false;
    // Further products of the family; loaded and written back, set by no title.
    bool otherProduct1Installed = false;
    bool otherProduct2Installed = false;
    bool otherProduct3Installed = false;

    std::shared_ptr<platform::runtime::LocalStore> installedProduct;

    // Opens the store.
    TProductCheck();

    // Copies every stored flag in; a key never written reads as false.
    void loadAndCheck();
    // Writes every flag into the store's data, without a flush.
    void checkAndSave();
};

}  // namespace title
