#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "Picture.h"
#include "PngFile.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/DisplayObject.h"
#include "platform/runtime/LocalStore.h"
#include "platform/runtime/Stage.h"
#include "platform/runtime/URLLoader.h"
#include "qxgamewrapper/AppContext.h"
#include "qxgamewrapper/PlatformType.h"
#include "qxgamewrapper/urlHandlers/IURLHandler.h"
#include "support/AppFrames.h"
#include "support/services/LoopbackServer.h"

// The host's web pages and house adverts on a headless stage: a loopback
// server the test fills, a store context whose URL handler records the
// links it gets, frames run until a condition holds (a real-time guard
// fails a hang), taps in window pixels and pixels of the drawn frame.
class WebPageFixture : public HostFixture {
protected:
    struct RecordingHandler : qxgamewrapper::urlHandlers::IURLHandler {
        std::vector<std::string> links;
        void handleURL(const qxgamewrapper::urlHandlers::SimpleURL& url) override {
            links.push_back((url.protocol() ? *url.protocol() : "(none)") + " | " + url.rest());
        }
    };

    testsupport::LoopbackServer server;
    std::unique_ptr<platform::runtime::Application> app;
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<qxgamewrapper::AppContext> context = std::make_shared<qxgamewrapper::AppContext>();

    void SetUp() override {
        HostFixture::SetUp();
        apis::QXGameDataAPI::init("tests.host", "device", "desktop");
        platform::runtime::AppOptions o;
        o.headless = true;
        o.appDir = appDir.string();
        o.storageDir = storageDir.string();
        o.documentsDir = (storageDir / "documents").string();
        app = std::make_unique<platform::runtime::Application>(o);
        context->platform = qxgamewrapper::PlatformType::DESKTOP;
        context->urlHandler = handler;
        context->moreGamesBaseURL = server.url("/mg");
    }
    void TearDown() override {
        app->stage().removeChildren();
        app->runFrame();
        app.reset();
        platform::runtime::LocalStore::closeAll();
        HostFixture::TearDown();
    }

    platform::runtime::Stage& stage() { return app->stage(); }

    // Host settings as app.xml's description texts give them.
    static void settings(const std::vector<std::pair<std::string, std::string>>& texts) {
        std::string xml = "<application><id>tests.host</id><description>";
        for (const auto& [key, value] : texts) xml += "<text lang=\"" + key + "\">" + value + "</text>";
        ASSERT_TRUE(qxgamewrapper::ALSettings::loadXML(xml + "</description></application>"));
    }

    bool runUntil(const std::function<bool()>& done) { return app_frames::runUntilKeepingTime(*app, done); }
    // Frames until no web request is in flight.
    bool settle() {
        return runUntil([] { return platform::runtime::URLLoader::activeCount() == 0; });
    }
    void tap(float x, float y) { app_frames::tap(*app, x, y); }
    uint32_t pixel(int x, int y) {
        app->draw();
        const auto v = app->renderer().readPixels();
        return v[size_t(y) * size_t(app->renderer().width()) + size_t(x)] & 0xFFFFFFu;
    }
    static bool onStage(const platform::runtime::DisplayObject* o) { return o && o->stage(); }

    // PNG bytes of one colour, as a web reply body or a file.
    static std::string png(int w, int h, uint32_t argb) {
        const auto bytes = contentgen::PngFile::encode(contentgen::Picture(w, h, argb));
        return std::string(bytes.begin(), bytes.end());
    }
    static testsupport::LoopbackServer::Reply reply(const std::string& body, const std::string& type,
                                                    int status = 200) {
        testsupport::LoopbackServer::Reply r;
        r.body = body;
        r.contentType = type;
        r.status = status;
        return r;
    }
};
