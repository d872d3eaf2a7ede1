#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform::runtime {

// The application descriptor (app.xml): the application id, its version
// number, the initial window's render mode and aspect ratio, and the `text` children of `description` keyed by their `lang`
// attribute. Where an element or key occurs twice, the later one wins.
// Texts are kept exactly as written; blanks around the id and version go.
class AppDescriptor {
public:
    // Reads and parses a file; none, with one message naming the file, when
    // it cannot be read or is not a well-formed document.
    static std::optional<AppDescriptor> load(const std::string& path, std::string* error = nullptr);
    // Parses descriptor text; `source` names it in the message.
    static std::optional<AppDescriptor> parse(const std::string& xml, const std::string& source,
                                              std::string* error = nullptr);

    const std::string& id() const { return id_; }
    const std::string& versionNumber() const { return versionNumber_; }
    // `renderMode` and `aspectRatio` of `initialWindow`; empty when missing.
    const std::string& renderMode() const { return renderMode_; }
    const std::string& aspectRatio() const { return aspectRatio_; }
    // Description texts by language key, exactly as written.
    const std::map<std::string, std::string>& descriptionTexts() const { return texts_; }
    std::optional<std::string> descriptionText(const std::string& lang) const;
    // The document as read, for readers that parse it their own way.
    const std::string& xml() const { return xml_; }
    const std::string& source() const { return source_; }

private:
    std::string id_, versionNumber_, renderMode_, aspectRatio_, xml_, source_;
    std::map<std::string, std::string> texts_;
};

}  // namespace platform::runtime
