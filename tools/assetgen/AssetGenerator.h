// Writes the stand-in assets that the manifest (assets/manifest.json) names: layouts in the layout
// loader's JSON form, sprite sheets with their textures, skeleton files with their atlases,
// particle files, data files, the sound files of the game's audio manifest and images. Header-only
// so that the asset lint test can build the same files in memory and compare them with those in the
// repository.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// Output path (relative to the asset root) to the file's bytes, in path order.
using Files = std::map<std::string, std::string>;

namespace detail {

inline bool readSource(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

inline uint32_t crc32(const std::string& bytes, std::size_t from)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
    {
        crc ^= static_cast<uint8_t>(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

inline void chunk(std::string& png, const char* type, const std::string& data)
{
    put32(png, static_cast<uint32_t>(data.size()));
    std::size_t start = png.size();
    png += type;
    png += data;
    put32(png, crc32(png, start));
}

// A zlib stream of `count` zero bytes: one fixed-Huffman block of a literal 0 followed by
// back-references of distance 1 (the image is all black, so this stays a few kilobytes).
inline std::string zeroStream(std::size_t count)
{
    std::string out = {'\x78', '\x01'};
    uint32_t bits = 0;
    int used = 0;
    auto emit = [&](uint32_t value, int length) { // LSB first
        for (int i = 0; i < length; ++i)
        {
            bits |= ((value >> i) & 1u) << used;
            if (++used == 8)
            {
                out.push_back(static_cast<char>(bits));
                bits = 0;
                used = 0;
            }
        }
    };
    auto code = [&](uint32_t value, int length) { // Huffman codes go most significant bit first
        for (int i = length - 1; i >= 0; --i)
            emit((value >> i) & 1u, 1);
    };
    emit(1, 1); // final block
    emit(1, 2); // fixed Huffman codes
    std::size_t left = count;
    if (left > 0)
    {
        code(0x30, 8); // literal 0
        --left;
    }
    while (left >= 258)
    {
        code(0xC5, 8); // length 258 (code 285)
        code(0, 5);    // distance 1
        left -= 258;
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (used > 0)
        out.push_back(static_cast<char>(bits));
    // Adler-32 of zeros: a = 1, b = count (mod 65521).
    uint32_t b = static_cast<uint32_t>(count % 65521u);
    put32(out, (b << 16) | 1u);
    return out;
}

} // namespace detail

// A black 8-bit greyscale PNG of the size.
inline std::string png(uint32_t width, uint32_t height)
{
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    detail::put32(header, width);
    detail::put32(header, height);
    header += std::string{'\x08', '\x00', '\x00', '\x00', '\x00'};
    detail::chunk(out, "IHDR", header);
    detail::chunk(out, "IDAT", detail::zeroStream(static_cast<std::size_t>(height) * (1 + width)));
    detail::chunk(out, "IEND", "");
    return out;
}

inline std::string toText(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// A layout entry of the manifest as a full entry: "name:Reader" (or "name") stands for
// {"name": name, "reader": Reader}; children are expanded in turn.
inline rapidjson::Value expandEntry(const rapidjson::Value& in, rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value out(rapidjson::kObjectType);
    if (in.IsString())
    {
        std::string text(in.GetString(), in.GetStringLength());
        std::size_t colon = text.find(':');
        std::string name = text.substr(0, colon);
        std::string reader = colon == std::string::npos ? "NodeReader" : text.substr(colon + 1);
        out.AddMember("reader", rapidjson::Value(reader.c_str(), a), a);
        out.AddMember("name", rapidjson::Value(name.c_str(), a), a);
        return out;
    }
    if (!in.IsObject())
        return out;
    auto reader = in.FindMember("reader");
    out.AddMember("reader", reader != in.MemberEnd() ? rapidjson::Value(reader->value, a) : rapidjson::Value("NodeReader"), a);
    auto name = in.FindMember("name");
    if (name != in.MemberEnd())
        out.AddMember("name", rapidjson::Value(name->value, a), a);
    auto props = in.FindMember("properties");
    if (props != in.MemberEnd())
        out.AddMember("properties", rapidjson::Value(props->value, a), a);
    auto children = in.FindMember("children");
    if (children != in.MemberEnd() && children->value.IsArray())
    {
        rapidjson::Value list(rapidjson::kArrayType);
        for (const auto& child : children->value.GetArray())
            list.PushBack(expandEntry(child, a), a);
        out.AddMember("children", list, a);
    }
    return out;
}

// The root entry of a manifest layout: named after the file's stem unless it names itself.
inline rapidjson::Value layoutRoot(const std::string& path, const rapidjson::Value& in,
                                   rapidjson::Document::AllocatorType& a)
{
    rapidjson::Value root = expandEntry(in, a);
    if (!root.HasMember("name"))
    {
        std::size_t slash = path.find_last_of('/');
        std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
        stem = stem.substr(0, stem.find('.'));
        root.AddMember("name", rapidjson::Value(stem.c_str(), a), a);
    }
    return root;
}

// The names (first cells) of an audio manifest's rows: its first line is the header; empty lines
// are skipped.
inline std::vector<std::string> audioRowNames(const std::string& csv)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    bool header = true;
    while (start < csv.size())
    {
        std::size_t end = csv.find('\n', start);
        if (end == std::string::npos)
            end = csv.size();
        std::string line = csv.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header)
        {
            header = false;
            continue;
        }
        const std::string name = line.substr(0, line.find(','));
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

// Every file the manifest names; false with a reason when the manifest is malformed or a source
// file it names (an audio manifest, under sourceRoot: the repository root) cannot be read.
inline bool buildFiles(const std::string& manifestText, const std::string& sourceRoot, Files& files,
                       std::string& error)
{
    rapidjson::Document manifest;
    manifest.Parse(manifestText.data(), manifestText.size());
    if (manifest.HasParseError() || !manifest.IsObject())
    {
        error = "the manifest is not a JSON object";
        return false;
    }
    auto section = [&](const char* key) -> const rapidjson::Value* {
        auto it = manifest.FindMember(key);
        return it != manifest.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
    };
    auto& a = manifest.GetAllocator();

    if (const auto* images = section("images"))
        for (const auto& m : images->GetObject())
        {
            uint32_t w = 64, h = 64;
            if (m.value.IsArray() && m.value.Size() == 2 && m.value[0].IsUint() && m.value[1].IsUint())
            {
                w = m.value[0].GetUint();
                h = m.value[1].GetUint();
            }
            files[m.name.GetString()] = png(w, h);
        }

    if (const auto* sheets = section("sheets"))
        for (const auto& m : sheets->GetObject())
        {
            std::string sheet = m.name.GetString();
            std::string texture = sheet.substr(0, sheet.rfind('.')) + ".png";
            rapidjson::Value description(rapidjson::kObjectType);
            rapidjson::Value frames(rapidjson::kObjectType);
            unsigned count = 0;
            if (m.value.IsObject())
            {
                auto t = m.value.FindMember("texture");
                if (t != m.value.MemberEnd() && t->value.IsString())
                    texture = t->value.GetString();
                auto list = m.value.FindMember("frames");
                if (list != m.value.MemberEnd() && list->value.IsArray())
                    for (const auto& frame : list->value.GetArray())
                    {
                        if (!frame.IsString())
                            continue;
                        rapidjson::Value rect(rapidjson::kObjectType);
                        rect.AddMember("x", 64 * count, a).AddMember("y", 0, a).AddMember("w", 64, a).AddMember("h", 64, a);
                        frames.AddMember(rapidjson::Value(frame, a), rect, a);
                        ++count;
                    }
            }
            description.AddMember("texture", rapidjson::Value(texture.c_str(), a), a);
            description.AddMember("frames", frames, a);
            files[sheet] = toText(description);
            files[texture] = png(64 * (count == 0 ? 1 : count), 64);
        }

    if (const auto* skeletons = section("skeletons"))
        for (const auto& m : skeletons->GetObject())
        {
            if (!m.value.IsObject())
            {
                error = std::string("skeleton ") + m.name.GetString() + " is not an object";
                return false;
            }
            rapidjson::Value file(rapidjson::kObjectType);
            for (const char* key : {"animations", "skins", "bones", "slots"})
            {
                auto it = m.value.FindMember(key);
                if (it != m.value.MemberEnd())
                    file.AddMember(rapidjson::StringRef(key), rapidjson::Value(it->value, a), a);
            }
            files[m.name.GetString()] = toText(file);
            auto atlas = m.value.FindMember("atlas");
            if (atlas != m.value.MemberEnd() && atlas->value.IsString())
                files[atlas->value.GetString()] = std::string("stand-in atlas of ") + m.name.GetString() + "\n";
        }

    if (const auto* particles = section("particles"))
        for (const auto& m : particles->GetObject())
        {
            rapidjson::Value file(rapidjson::kObjectType);
            file.AddMember("totalParticles", 30, a).AddMember("duration", -1.0, a).AddMember("life", 1.0, a);
            file.AddMember("emissionRate", 30.0, a);
            if (m.value.IsObject())
                for (const auto& setting : m.value.GetObject())
                {
                    file.RemoveMember(setting.name.GetString());
                    file.AddMember(rapidjson::Value(setting.name, a), rapidjson::Value(setting.value, a), a);
                }
            files[m.name.GetString()] = toText(file);
        }

    // Audio manifests: each entry names a manifest of the sources (its path under sourceRoot), the
    // game's own, which is read as it stands and not copied; a stand-in sound file is written for
    // every row, at folder + "/" + the row's name + "." + extension.
    if (const auto* audio = section("audio"))
        for (const auto& m : audio->GetObject())
        {
            const std::string manifestPath = m.name.GetString();
            if (!m.value.IsObject())
            {
                error = "audio manifest " + manifestPath + " is not an object";
                return false;
            }
            auto text = [&](const char* key, const char* fallback) {
                auto it = m.value.FindMember(key);
                return std::string(it != m.value.MemberEnd() && it->value.IsString() ? it->value.GetString() : fallback);
            };
            const std::string folder = text("folder", "audio_android");
            const std::string extension = text("extension", "ogg");
            std::string csv;
            if (!detail::readSource(sourceRoot + "/" + manifestPath, csv))
            {
                error = "cannot read the audio manifest " + sourceRoot + "/" + manifestPath;
                return false;
            }
            const std::vector<std::string> names = audioRowNames(csv);
            if (names.empty())
            {
                error = "audio manifest " + manifestPath + " has no rows";
                return false;
            }
            for (const std::string& name : names)
                files[folder + "/" + name + "." + extension] = "stand-in sound " + name + "\n";
        }

    if (const auto* data = section("data"))
        for (const auto& m : data->GetObject())
            files[m.name.GetString()] = toText(m.value);

    if (const auto* layouts = section("layouts"))
        for (const auto& m : layouts->GetObject())
        {
            if (!m.value.IsObject())
            {
                error = std::string("layout ") + m.name.GetString() + " is not an object";
                return false;
            }
            files[m.name.GetString()] = toText(layoutRoot(m.name.GetString(), m.value, a));
        }
    return true;
}

} // namespace assetgen
