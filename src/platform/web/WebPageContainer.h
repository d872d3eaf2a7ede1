#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <litehtml/litehtml.h>

namespace platform::web {

class WebCanvas;
class WebResources;

// What litehtml asks of the platform while it lays out and draws a page:
// fonts and text widths from the platform's outline fonts, pictures and
// style sheets from the web view's resources, drawing onto a WebCanvas
// (the `hdc` of every draw call). Knows nothing of scripts: <script> is
// parsed and ignored.
class WebPageContainer : public litehtml::document_container {
public:
    explicit WebPageContainer(WebResources& resources);
    ~WebPageContainer();

    void setViewport(int width, int height);
    // The address the page came from; relative addresses resolve against
    // it (or against the page's own <base>).
    void setPageUrl(const std::string& url);
    // `href` made absolute against the page's base.
    std::string resolve(const std::string& href, const std::string& base = "") const;
    const std::string& caption() const { return caption_; }
    const std::string& cursor() const { return cursor_; }
    // Set while a document is made when it needs a style sheet that has
    // not arrived yet; the document is made again once it has.
    bool missingStyles() const { return missingStyles_; }
    void clearMissingStyles() { missingStyles_ = false; }
    // The canvas that the coming draw calls paint on (null after drawing).
    void setCanvas(WebCanvas* canvas) { canvas_ = canvas; }
    // Drops the drawn texts kept for reuse.
    void clearTextCache() { texts_.clear(); }

    // The user-agent style sheet every page starts from.
    static const char* masterStyleSheet();

    // --- litehtml::document_container ---
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font {
        std::string face;
        int size = 16;
        bool bold = false, italic = false;
        unsigned decoration = 0;
    };
    struct Mask {
        int width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };
    const Mask& textMask(const Font& font, int pixelSize, const std::string& text);

    WebResources& resources_;
    std::list<Font> fonts_;
    std::map<std::tuple<std::string, int, bool, bool, std::string>, Mask> texts_;
    WebCanvas* canvas_ = nullptr;  // the canvas of the draw under way (clips go to it)
    int viewportW_ = 0, viewportH_ = 0;
    std::string pageUrl_, baseUrl_, caption_, cursor_;
    bool missingStyles_ = false;
};

}  // namespace platform::web
