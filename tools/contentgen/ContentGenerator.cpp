/*
 * Reads the JSON manifests and turns them into jobs that draw, encode and write the output files.
 * run() creates the painters, loads every manifest into members, queues the jobs for titles, host
 * and picker, and then runs the pool. The jobs hold references into those members, so the loaded
 * manifests must stay in place and unchanged until the pool has finished. Each job writes its own
 * files and reports a failure through its error string and a false result.
 */
#include "ContentGenerator.h"

#include <cmath>
#include <fstream>

#include "ArtPainter.h"
#include "AssetModuleWriter.h"
#include "AtlasPacker.h"
#include "BitmapFontWriter.h"
#include "FileIo.h"
#include "LevelListWriter.h"
#include "PackedImageWriter.h"
#include "JpegFile.h"
#include "PngFile.h"
#include "SceneBuilder.h"
#include "SoundWriter.h"
#include "TextPainter.h"
#include "TextsWriter.h"

namespace contentgen {

namespace {

// A gradient picture with a centred label: title backgrounds, the splash,
// the launcher's pictures.
Picture labelled(ArtPainter& art, const nlohmann::json& entry, float scale) {
    const float w = entry.at("w").get<float>(), h = entry.at("h").get<float>();
    // The manifest gives sizes at scale 1. Rounding to the nearest pixel makes a width of 341 at
    // scale 0.5 come out as 171.
    Picture pic(int(std::lround(w * scale)), int(std::lround(h * scale)));
    pic.verticalGradient(ArtPainter::parseColor(entry.value("top", std::string("#202020")), 0xFF202020u),
                         ArtPainter::parseColor(entry.value("bottom", std::string("#606060")), 0xFF606060u));
    // The border is on unless the entry turns it off, and takes 3% of the shorter side but at
    // least one pixel: 1024 by 600 gives 18 at scale 1 and 9 at scale 0.5. The rectangle below is
    // inset by half of it, so that a stroke centred on its path stays inside the picture.
    const float border = entry.value("border", true) ? std::max(1.f, std::min(w, h) * 0.03f * scale) : 0.f;
    if (border > 0) {
        pic.strokePolygon(ArtPainter::outline(ArtPainter::Shape::Rect, border / 2, border / 2, pic.width() - border,
                                              pic.height() - border),
                          border, 0xC0FFFFFFu);
    }
    std::string label = entry.value("label", std::string());
    if (!label.empty()) {
        // The wanted text size is 40% of the height, capped at 64 before scaling: a height of 100
        // asks for 40, one of 600 for 64. The two sizes after it limit the text to 85% of the
        // width and 60% of the height.
        Picture text = art.text().renderFitted(label, int(std::min(h * 0.4f, 64.f) * scale), int(pic.width() * 0.85f),
                                               int(pic.height() * 0.6f), 0xFFFFFFFFu, TextPainter::Face::SansBold,
                                               std::max(1, int(2 * scale)), 0xFF000000u);
        // "labelY" puts the label's middle that far down, clear of what a screen draws over the picture.
        const int middle = entry.contains("labelY") ? int(std::lround(entry.at("labelY").get<float>() * scale))
                                                    : pic.height() / 2;
        // Both offsets are taken from the size of the rendered text, so the label is centred
        // however far it was shrunk to fit.
        pic.blend(text, (pic.width() - text.width()) / 2, middle - text.height() / 2);
    }
    return pic;
}

// Reads one frame entry into a drawing style. Width and height are required and throw when absent;
// the other values have defaults. Marks are entries of the same form and are read by the same
// function, so they get the same defaults and may carry marks of their own.
ArtPainter::Style frameStyle(const nlohmann::json& f) {
    ArtPainter::Style s;
    s.w = f.at("w").get<float>();
    s.h = f.at("h").get<float>();
    s.shape = ArtPainter::shapeByName(f.value("shape", std::string("roundrect")));
    s.fill = ArtPainter::parseColor(f.value("fill", std::string("#808080")), 0xFF808080u);
    s.edge = ArtPainter::parseColor(f.value("edge", std::string("#202020")), 0xFF202020u);
    s.edgeWidth = f.value("edgeWidth", 3.f);
    s.label = f.value("label", std::string());
    s.opaque = f.value("opaque", false);
    s.x = f.value("x", 0.f);
    s.y = f.value("y", 0.f);
    if (f.contains("marks"))
        for (const auto& mark : f.at("marks")) s.marks.push_back(frameStyle(mark));
    return s;
}

bool writeFile(const std::string& file, const std::vector<uint8_t>& bytes, std::string& error) {
    return FileIo::write(file, bytes, error);
}

}  // namespace

// Just stores the folders. The painters are made in run(), where a font problem can be reported as
// an error.
ContentGenerator::ContentGenerator(std::string manifestDir, std::string outDir, std::string fontDir)
    : manifests_(std::move(manifestDir)), out_(std::move(outDir)), fontDir_(std::move(fontDir)) {}

// Defined here because the header merely forward-declares the painters, and unique_ptr needs their
// full types to destroy them.
ContentGenerator::~ContentGenerator() = default;

// Reports both an unreadable file and bad JSON by adding to `errors` and returning false, so a
// parse exception does not leave this method.
bool ContentGenerator::loadJson(const std::string& name, nlohmann::json& out, std::vector<std::string>& errors) const {
    std::string text, error;
    if (!FileIo::readText(manifests_ + "/" + name, text, error)) {
        errors.push_back(error);
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        errors.push_back("manifest " + manifests_ + "/" + name + " is not valid JSON: " + e.what());
        return false;
    }
    return true;
}

bool ContentGenerator::run(unsigned threads, std::vector<std::string>& errors) {
    // The text painter comes first because the art painter is built on a reference to it.
    text_ = std::make_unique<TextPainter>(fontDir_);
    art_ = std::make_unique<ArtPainter>(*text_);
    std::string error;
    if (!text_->ok(error)) {
        errors.push_back(error);
        return false;
    }
    // Stops at the first manifest that fails, so a run reports one bad manifest at a time.
    if (!loadJson("common.json", common_, errors) || !loadJson("host.json", host_, errors) ||
        !loadJson("picker.json", picker_, errors))
        return false;
    // Both lists are emptied together because an index into one is used as an index into the
    // other.
    titles_.clear();
    texts_.clear();
    for (const char* name : {"selvane.json", "orrick.json", "caldrin.json"}) {
        nlohmann::json t;
        if (!loadJson(name, t, errors)) return false;
        // Keeps the key order of the texts file, which the plain JSON type would sort. It stays
        // null for a title without "texts".
        nlohmann::ordered_json texts;
        if (t.contains("texts")) {
            std::string raw;
            const std::string file = manifests_ + "/" + t.at("texts").get<std::string>();
            if (!FileIo::readText(file, raw, error)) {
                errors.push_back(error);
                return false;
            }
            try {
                texts = nlohmann::ordered_json::parse(raw);
            } catch (const std::exception& e) {
                errors.push_back("manifest " + file + " is not valid JSON: " + e.what());
                return false;
            }
        }
        // Added even when there are no texts, so that texts_[k] always belongs to titles_[k].
        titles_.push_back(std::move(t));
        texts_.push_back(std::move(texts));
    }

    // Queued only once titles_ is complete, because the jobs keep references to its elements and a
    // growing vector would move them.
    JobPool pool;
    // Catches what is thrown while jobs are being queued, such as a title without "sdScale".
    // Values read inside a job, such as a frame's width, are looked up later, when the pool runs
    // it.
    try {
        for (size_t k = 0; k < titles_.size(); ++k) addTitleJobs(pool, titles_[k]);
        addHostJobs(pool);
        addPickerJobs(pool);
    } catch (const std::exception& e) {
        errors.push_back(std::string("bad manifest entry: ") + e.what());
        return false;
    }
    auto failed = pool.run(threads);
    errors.insert(errors.end(), failed.begin(), failed.end());
    // Looks at the whole list, so the caller has to pass it in empty for a clean run to return
    // true.
    return errors.empty();
}

void ContentGenerator::addTitleJobs(JobPool& pool, const nlohmann::json& title) {
    const std::string data = title.at("dataFolder").get<std::string>();
    // Finds the title's index from its address, so `title` must be an element of titles_ itself. A
    // copy would give a meaningless index into texts_.
    const size_t index = size_t(&title - titles_.data());
    // These refer to painters owned by the generator, so the jobs can go on using them after this
    // method returns.
    ArtPainter& art = *art_;
    TextPainter& text = *text_;

    // Strings built in this method are captured by value because they are gone by the time the job
    // runs. Manifest entries are captured by reference because the members keep them alive.
    pool.add([this, &title, data](std::string& e) {
        return FileIo::write(path(data + "/arcade.xml"), LevelListWriter::write(title), e);
    });
    if (title.contains("texts")) {
        pool.add([this, &title, data, index](std::string& e) {
            return FileIo::write(path(data + "/English.xml"), TextsWriter::write(texts_[index], title), e);
        });
    }

    // The art is drawn separately for each folder: the small set at the title's own scale, the
    // large one at 1.
    const struct { const char* folder; float scale; } sizes[] = {
        {kSdFolder, title.at("sdScale").get<float>()}, {kHdFolder, 1.f}};
    for (const auto& size : sizes) {
        const std::string gfx = data + "/graphic/" + size.folder + "/";
        const float scale = size.scale;
        for (const auto& atlas : title.at("atlases")) {
            pool.add([this, &art, &atlas, gfx, scale](std::string& e) {
                // The packer is local to the job, so atlases built at the same time do not share
                // frames or placements.
                AtlasPacker packer;
                for (const auto& f : atlas.at("frames")) packer.add(f.at("name").get<std::string>(),
                                                                     art.draw(frameStyle(f), scale));
                // Kinds are frames listed by name alone, whose look is derived from their position
                // in the list. They go into the same atlas, after the explicit frames.
                if (atlas.contains("kinds")) {
                    const auto palette = common_.at("palette");
                    const auto shapes = common_.at("shapes");
                    const float side = atlas.value("kindSize", 64.f);
                    int n = 0;
                    for (const auto& kind : atlas.at("kinds")) {
                        std::string name = kind.get<std::string>();
                        ArtPainter::Style s;
                        s.w = s.h = side;
                        // Shapes advance by one and colours by five, both wrapping round. With 12
                        // colours, kinds 0 to 3 take colours 0, 5, 10 and 3. Reordering the list
                        // therefore changes how the kinds look.
                        s.shape = ArtPainter::shapeByName(shapes[size_t(n) % shapes.size()].get<std::string>());
                        s.fill = ArtPainter::parseColor(palette[size_t(n * 5) % palette.size()].get<std::string>(),
                                                        0xFF808080u);
                        s.edge = mix(s.fill, 0xFF000000u, 0.5f);
                        // Only the drawn label gets spaces. The frame keeps its underscores, since
                        // the frame list has to carry the name given in the manifest.
                        std::string label = name;
                        for (char& c : label)
                            if (c == '_') c = ' ';
                        s.label = label;
                        s.labelSize = 11;
                        packer.add(name, art.draw(s, scale));
                        ++n;
                    }
                }
                const std::string file = atlas.at("file").get<std::string>();
                // Must come before frameListXml() below, which lists the placements made here.
                Picture pic = packer.pack();
                return writeFile(path(gfx + file + ".ean"), PackedImageWriter::encode(pic), e) &&
                       FileIo::write(path(gfx + file + ".xml"), packer.frameListXml(file + ".ean"), e);
            });
        }
        for (const auto& picture : title.at("pictures")) {
            pool.add([this, &art, &picture, gfx, scale](std::string& e) {
                return writeFile(path(gfx + picture.at("file").get<std::string>()),
                                 PngFile::encode(labelled(art, picture, scale)), e);
            });
        }
        const int scenes = title.at("sceneCount").get<int>();
        // Scenes count from 1, as the file names do. Each one queues four jobs per size, a
        // background and three item sets, so 10 scenes in two sizes make 80 jobs.
        for (int k = 1; k <= scenes; ++k) {
            pool.add([this, &art, &title, gfx, scale, k](std::string& e) {
                return writeFile(path(gfx + "HO" + std::to_string(k) + "_BG.eag"),
                                 PngFile::encode(SceneBuilder::background(art, title, k, scale), 3), e);
            });
            for (char set : {'A', 'B', 'C'}) {
                pool.add([this, &art, &title, gfx, scale, k, set](std::string& e) {
                    // Each job builds its own scene from title, number and set; the atlas picture,
                    // its frame list and the item file all come from this one object.
                    SceneBuilder scene(title, common_, k, set);
                    const std::string base = SceneBuilder::fileBase(k, set);
                    std::string frames;
                    Picture pic = scene.atlas(art, scale, base + ".ean", frames);
                    if (!writeFile(path(gfx + base + ".ean"), PackedImageWriter::encode(pic), e) ||
                        !FileIo::write(path(gfx + base + ".xml"), frames, e) ||
                        !FileIo::write(path(gfx + "HO" + std::to_string(k) + "_data_" + set + ".xml"),
                                       scene.itemFileXml(), e)) {
                        return false;
                    }
                    // Sets A and B also get a silhouette of the same atlas, stored under the base
                    // name plus "S". It has no frame list of its own, as the layout is that of the
                    // full picture.
                    if (set == 'C') return true;
                    return writeFile(path(gfx + base + "S.ean"), PackedImageWriter::encode(pic.silhouette()), e);
                });
            }
        }
    }

    // The fonts are described once for all titles but written into each title's folder, in one
    // size outside the sd and hd folders.
    for (const auto& font : common_.at("fonts")) {
        pool.add([this, &text, &font, data](std::string& e) {
            auto result = BitmapFontWriter::write(text, font);
            const std::string base = data + "/fonts/" + font.at("file").get<std::string>();
            return writeFile(path(base + ".png"), PngFile::encode(result.page), e) &&
                   FileIo::write(path(base + ".xml"), result.descriptor, e);
        });
    }
    for (const char* list : {"music", "effects"}) {
        // Music comes from the title and effects from the common manifest, yet both land in the
        // title's "sounds" folder, so their file names must differ. The reference binds to the
        // manifest itself, not to a copy, which keeps the captured `sound` valid.
        const auto& sounds = std::string(list) == "music" ? title.at("music") : common_.at("effects");
        for (const auto& sound : sounds) {
            pool.add([this, &sound, data](std::string& e) {
                auto mp3 = SoundWriter::encodeMp3(SoundWriter::synthesize(sound), e);
                // An empty result means that encoding failed; the reason is expected in `e`, which
                // was passed to the encoder.
                if (mp3.empty()) return false;
                return writeFile(path(data + "/sounds/" + sound.at("file").get<std::string>()), mp3, e);
            });
        }
    }
}

void ContentGenerator::addHostJobs(JobPool& pool) {
    ArtPainter& art = *art_;
    pool.add([this](std::string& e) {
        const auto& d = host_.at("appDescriptor");
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<application xmlns=\"http://ns.tallowick.com/application/1.0\">\n";
        xml += "  <id>" + AtlasPacker::escapeXml(d.at("id").get<std::string>()) + "</id>\n";
        xml += "  <versionNumber>" + AtlasPacker::escapeXml(d.at("versionNumber").get<std::string>()) +
               "</versionNumber>\n";
        xml += "  <initialWindow>\n    <renderMode>" + d.at("renderMode").get<std::string>() +
               "</renderMode>\n    <aspectRatio>" + d.at("aspectRatio").get<std::string>() +
               "</aspectRatio>\n  </initialWindow>\n  <description>\n";
        // Each setting is a two-element array: the first goes into the "lang" attribute, the
        // second becomes the text.
        for (const auto& s : d.at("settings")) {
            xml += "    <text lang=\"" + AtlasPacker::escapeXml(s.at(0).get<std::string>()) + "\">" +
                   AtlasPacker::escapeXml(s.at(1).get<std::string>()) + "</text>\n";
        }
        xml += "  </description>\n</application>\n";
        return FileIo::write(path(d.at("file").get<std::string>()), xml, e);
    });
    pool.add([this](std::string& e) {
        const auto& d = host_.at("directLinks");
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<directLinks>\n";
        // Platform keys become element names as they stand, so they must be valid XML names. They
        // come out in alphabetical order, because the plain JSON type sorts its keys.
        for (const auto& [platform, links] : d.at("platforms").items()) {
            xml += "  <" + platform + ">\n";
            for (const auto& l : links) {
                xml += "    <link name=\"" + AtlasPacker::escapeXml(l.at(0).get<std::string>()) + "\" uri=\"" +
                       AtlasPacker::escapeXml(l.at(1).get<std::string>()) + "\"/>\n";
            }
            xml += "  </" + platform + ">\n";
        }
        xml += "</directLinks>\n";
        return FileIo::write(path(d.at("file").get<std::string>()), xml, e);
    });
    pool.add([this, &art](std::string& e) {
        const auto& s = host_.at("splash");
        return writeFile(path(s.at("file").get<std::string>()), PngFile::encode(labelled(art, s, 1.f)), e);
    });
    pool.add([this](std::string& e) {
        // The host's embedded face: a heavy serif of the installed fonts
        // stands in for it under the host's own file name.
        const auto& f = host_.at("hostFont");
        std::vector<uint8_t> bytes;
        return FileIo::read(fontDir_ + "/" + f.at("from").get<std::string>(), bytes, e) &&
               writeFile(path(f.at("file").get<std::string>()), bytes, e);
    });
    for (const auto& module : host_.at("assetModules")) {
        pool.add([this, &art, &module](std::string& e) {
            std::vector<AssetModuleWriter::Asset> assets;
            // An asset is either a picture drawn here or a document read from the manifests'
            // "overlays" folder. "picture" wins if both are present, and the manifest order is
            // kept.
            for (const auto& a : module.at("assets")) {
                if (a.contains("picture")) {
                    assets.emplace_back(a.at("picture").get<std::string>(), PngFile::encode(labelled(art, a, 1.f)));
                    continue;
                }
                const std::string name = a.at("document").get<std::string>();
                std::vector<uint8_t> bytes;
                // One unreadable document ends the job before anything is written, so no module is
                // written with an asset left out.
                if (!FileIo::read(manifests_ + "/overlays/" + name, bytes, e)) return false;
                assets.emplace_back(name, std::move(bytes));
            }
            return FileIo::write(path(module.at("file").get<std::string>()), AssetModuleWriter::write(assets), e);
        });
    }
    for (const auto& module : host_.at("sceneModules")) {
        // Both orientations are built from the same entry, as two separate jobs.
        for (const bool landscape : {true, false}) addSceneModuleJob(pool, module, landscape);
    }
    // The host's own pictures (JPEG where the name says so) and small text files.
    for (const auto& p : host_.at("hostPictures")) {
        pool.add([this, &art, &p](std::string& e) {
            const std::string file = p.at("file").get<std::string>();
            const Picture picture = labelled(art, p, 1.f);
            // The length test makes sure there is a name before the extension and keeps the
            // subtraction from wrapping. The match is case-sensitive, so "a.jpg" is JPEG and
            // "a.JPG" is PNG.
            const bool jpeg = file.size() > 4 && file.compare(file.size() - 4, 4, ".jpg") == 0;
            const std::vector<uint8_t> bytes = jpeg ? JpegFile::encode(picture, e) : PngFile::encode(picture);
            return !bytes.empty() && writeFile(path(file), bytes, e);
        });
    }
    for (const auto& t : host_.at("hostTexts")) {
        pool.add([this, &t](std::string& e) {
            return FileIo::write(path(t.at("file").get<std::string>()), t.at("text").get<std::string>(), e);
        });
    }
    const std::string folder = host_.at("launcherFolder").get<std::string>();
    for (const auto& p : host_.at("launcherPictures")) {
        pool.add([this, &art, &p, folder](std::string& e) {
            return writeFile(path(folder + "/" + p.at("file").get<std::string>()),
                             PngFile::encode(labelled(art, p, 1.f)), e);
        });
    }
}

// A reward or offer overlay in one orientation: its pictures and its scene,
// a backdrop over the whole design area (the first child) and the panel's
// children centred on it.
void ContentGenerator::addSceneModuleJob(JobPool& pool, const nlohmann::json& module, bool landscape) {
    pool.add([this, &module, landscape](std::string& e) {
        const int W = landscape ? 1024 : 600, H = landscape ? 600 : 1024;
        const auto& panel = module.at("panel");
        // A 500 by 400 panel lands at 262,100 in landscape and at 50,312 in portrait.
        const float px = (W - panel.at("w").get<float>()) / 2, py = (H - panel.at("h").get<float>()) / 2;
        const std::string base = module.at("base").get<std::string>();
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"type", "rect"}, {"name", "backdrop"}, {"w", W}, {"h", H}, {"color", 0},
                            {"alpha", module.value("backdropAlpha", 0.6)}});
        children.push_back({{"type", "rect"}, {"name", "panel"}, {"x", px}, {"y", py}, {"w", panel.at("w")},
                            {"h", panel.at("h")}, {"color", panel.at("color")}, {"alpha", 1}});
        // Each child is copied before it is moved, because the manifest entry is shared with the
        // job for the other orientation. Child positions are relative to the panel and a missing
        // one counts as 0: with the panel at 262, an x of 20 becomes 282.
        for (nlohmann::json node : module.at("children")) {
            node["x"] = px + node.value("x", 0.f);
            node["y"] = py + node.value("y", 0.f);
            children.push_back(std::move(node));
        }
        std::vector<AssetModuleWriter::Asset> assets;
        for (const auto& a : module.at("pictures"))
            assets.emplace_back(a.at("picture").get<std::string>(), PngFile::encode(labelled(*art_, a, 1.f)));
        const nlohmann::json scene = {{"name", base}, {"children", children}};
        // The suffix keeps the two orientations apart: a base of "offer" gives "offer-l.assets"
        // and "offer-p.assets".
        return FileIo::write(path(base + (landscape ? "-l" : "-p") + ".assets"), AssetModuleWriter::write(assets, scene),
                             e);
    });
}

// The picker module's art: its pictures, and its display tree as the
// layout file that the module embeds.
void ContentGenerator::addPickerJobs(JobPool& pool) {
    // Read while queueing, so a missing folder is reported by run() as a bad manifest entry.
    const std::string folder = picker_.at("folder").get<std::string>();
    for (const auto& p : picker_.at("pictures")) {
        pool.add([this, &p, folder](std::string& e) {
            return writeFile(path(folder + "/" + p.at("file").get<std::string>()), PngFile::encode(labelled(*art_, p, 1.f)),
                             e);
        });
    }
    pool.add([this, folder](std::string& e) {
        // The layout is copied out of the manifest as it is, with no check of its content; only
        // the indentation and the sorted key order come from the JSON library.
        return FileIo::write(path(folder + "/" + picker_.at("layoutFile").get<std::string>()),
                             picker_.at("layout").dump(1) + "\n", e);
    });
}

}  // namespace contentgen
