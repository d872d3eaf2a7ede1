/*
 * Brings a title module up on the driver's stage in the constructor and takes it down in the
 * destructor, calling its quit hook while its content is still on the stage.
 */
#include "TitleSession.h"

#include "platform/runtime/Dynamic.h"

TitleSession::TitleSession(TestDriver& driver, const std::string& path)
    : driver_(driver), loader_(std::make_unique<platform::runtime::ModuleLoader>(&driver.app().mainLoop())) {
    loader_->load(path);
    driver_.app().mainLoop().runPending();
    // After a failed load the stage stays untouched, and the destructor returns early too.
    if (!loader_->loaded()) return;
    driver_.stage().setFrameRate(loader_->frameRate());
    driver_.stage().addChild(loader_->content());
}

TitleSession::~TitleSession() {
    if (!loader_->loaded()) return;
    if (auto hooks = loader_->getDefinition("tamrow.Main")) hooks->call("onGameQuitting", {});
    if (auto content = loader_->content(); content && content->parent()) driver_.stage().removeChild(content);
    loader_->unloadAndStop();
}

bool TitleSession::ok() const { return loader_->loaded(); }
