// Build-time tool: writes a C++ source file holding the given files as byte
// arrays, with each file's SHA-256 digest and file times, in a table sorted
// by path in byte order (see src/assets/asset_table.h).
//
//   velune_embed_assets OUTPUT FUNCTION [--require PATH]... [--stage DIR] -- [PATH FILE]...
//
// PATH is where the store keeps a file, FILE where it is read from now.
// FUNCTION names the function in velune::generated that gives the table.
// With --stage, DIR is made to hold exactly the embedded files under their
// store paths (the asset folder as the program sees it, for page tests).
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct InputFile {
  std::string path;  // in the store
  std::filesystem::path source;
  std::string bytes;
  std::array<unsigned char, 32> hash{};
  std::optional<std::uint64_t> last_modified;
  std::optional<std::uint64_t> created;
};

struct Arguments {
  std::filesystem::path output;
  std::string function;
  std::vector<std::string> required;
  std::optional<std::filesystem::path> stage;
  std::vector<InputFile> files;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "velune_embed_assets: " << message << '\n';
  std::exit(1);
}

Arguments parse_arguments(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() < 3) fail("usage: OUTPUT FUNCTION [--require PATH]... [--stage DIR] -- ...");
  Arguments arguments{words[0], words[1], {}, {}, {}};
  std::size_t index = 2;
  for (; index < words.size() && words[index] != "--"; index += 2) {
    if (index + 1 == words.size()) fail("option without value: " + words[index]);
    if (words[index] == "--require") {
      arguments.required.push_back(words[index + 1]);
    } else if (words[index] == "--stage") {
      arguments.stage = words[index + 1];
    } else {
      fail("unknown option " + words[index]);
    }
  }
  if (index == words.size()) fail("missing --");
  ++index;
  if ((words.size() - index) % 2 != 0) fail("each stored path needs a file");
  for (; index < words.size(); index += 2) {
    arguments.files.push_back({words[index], words[index + 1], {}, {}, {}, {}});
  }
  return arguments;
}

// Store paths are relative, with "/" between non-empty names and no "." or
// ".." (a lookup never normalises, so such a path could not be found).
bool is_store_path(std::string_view path) {
  if (path.empty()) return false;
  for (;;) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (name.empty() || name == "." || name == ".." || name.find('\\') != name.npos) return false;
    if (slash == path.npos) return true;
    path.remove_prefix(slash + 1);
  }
}

std::string read_bytes(const std::filesystem::path& source) {
  std::ifstream stream(source, std::ios::binary);
  if (!stream) fail("cannot open " + source.string());
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  if (stream.bad()) fail("cannot read " + source.string());
  return bytes;
}

std::optional<std::uint64_t> seconds(const statx_timestamp& time) {
  if (time.tv_sec < 0) return std::nullopt;
  return static_cast<std::uint64_t>(time.tv_sec);
}

// Modification and creation (birth) time; either is empty where the file
// system can't tell it.
void read_times(InputFile& file) {
  struct statx info {};
  if (statx(AT_FDCWD, file.source.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0) {
    fail("cannot read the times of " + file.source.string());
  }
  if (info.stx_mask & STATX_MTIME) file.last_modified = seconds(info.stx_mtime);
  if (info.stx_mask & STATX_BTIME) file.created = seconds(info.stx_btime);
}

std::array<unsigned char, 32> sha256(std::string_view bytes) {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    fail("SHA-256 failed");
  }
  return digest;
}

// A C++ string literal for a path; everything but plain characters in octal
// escapes (three digits, so a following digit can't join the escape).
std::string cpp_string_literal(std::string_view text) {
  std::string literal = "\"";
  for (const char letter : text) {
    const auto byte = static_cast<unsigned char>(letter);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || letter == '/' || letter == '.' ||
                       letter == '_' || letter == '-' || letter == ' ';
    if (plain) {
      literal.push_back(letter);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      literal += escape;
    }
  }
  return literal + "\"";
}

std::string optional_seconds(const std::optional<std::uint64_t>& value) {
  return value ? "std::uint64_t{" + std::to_string(*value) + "}" : std::string("std::nullopt");
}

// The bytes as one string literal, split into pieces at line ends of the
// file and every 100 characters: far quicker for compilers to read than a
// list of numbers. Printable ASCII stands as it is, every other byte as a
// three-digit octal escape (so a following digit can't join the escape).
void write_byte_array(std::string& out, std::size_t number, std::string_view bytes) {
  static const std::array<std::string, 256> kForm = [] {
    std::array<std::string, 256> form;
    for (std::size_t byte = 0; byte < form.size(); ++byte) {
      const bool plain = byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?';
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(byte));
      form[byte] = plain ? std::string(1, static_cast<char>(byte)) : std::string(escape);
    }
    return form;
  }();
  out += "constexpr char kBytes" + std::to_string(number) + "[] =\n    \"";
  std::size_t line_length = 0;
  for (std::size_t index = 0; index < bytes.size(); ++index) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    out += kForm[byte];
    line_length += kForm[byte].size();
    if ((byte == '\n' || line_length >= 100) && index + 1 < bytes.size()) {
      out += "\"\n    \"";
      line_length = 0;
    }
  }
  out += "\";\n\n";
}

std::string generate(const std::vector<InputFile>& files, const std::string& function) {
  std::string out =
      "// Generated by velune_embed_assets at build time; do not edit.\n"
      "#include \"assets/asset_table.h\"\n\n"
      "// Files are single string literals, longer than ISO C++ asks compilers\n"
      "// to take; GCC and Clang take them.\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n\n"
      "namespace velune::generated {\n";
  if (files.empty()) {
    return out + "\nAssetTable " + function +
           "() { return {}; }\n\n}  // namespace velune::generated\n";
  }
  out += "namespace {\n\n";
  for (std::size_t number = 0; number < files.size(); ++number) {
    write_byte_array(out, number, files[number].bytes);
  }
  out += "constexpr EmbeddedFile kFiles[] = {\n";
  for (std::size_t number = 0; number < files.size(); ++number) {
    const InputFile& file = files[number];
    out += "    {" + cpp_string_literal(file.path) + ", kBytes" + std::to_string(number) + ", " +
           std::to_string(file.bytes.size()) + "u, {{";
    for (std::size_t index = 0; index < file.hash.size(); ++index) {
      out += (index ? "," : "") + std::to_string(file.hash[index]);
    }
    out += "}}, " + optional_seconds(file.last_modified) + ", " + optional_seconds(file.created) +
           "},\n";
  }
  out += "};\n\nconstexpr std::string_view kPaths[] = {\n";
  for (const InputFile& file : files) out += "    " + cpp_string_literal(file.path) + ",\n";
  out += "};\n\n}  // namespace\n\nAssetTable " + function +
         "() { return {kFiles, kPaths}; }\n\n}  // namespace velune::generated\n";
  return out;
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream.flush()) fail("cannot write " + path.string());
}

// Written beside the target and renamed, so a build never sees half a file.
void write_output(const std::filesystem::path& output, const std::string& text) {
  std::filesystem::path temporary = output;
  temporary += ".tmp";
  write_file(temporary, text);
  std::error_code error;
  std::filesystem::rename(temporary, output, error);
  if (error) fail("cannot write " + output.string() + ": " + error.message());
}

// Replaces the folder by one holding exactly the stored files.
void stage(const std::filesystem::path& folder, const std::vector<InputFile>& files) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (error) fail("cannot clear " + folder.string() + ": " + error.message());
  for (const InputFile& file : files) {
    const std::filesystem::path target = folder / file.path;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) fail("cannot create " + target.parent_path().string() + ": " + error.message());
    write_file(target, file.bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments = parse_arguments(argc, argv);
  std::vector<InputFile>& files = arguments.files;
  for (InputFile& file : files) {
    if (!is_store_path(file.path)) fail("not a store path: \"" + file.path + "\"");
    file.bytes = read_bytes(file.source);
    file.hash = sha256(file.bytes);
    read_times(file);
  }
  std::sort(files.begin(), files.end(),
            [](const InputFile& a, const InputFile& b) { return a.path < b.path; });
  const auto twice =
      std::adjacent_find(files.begin(), files.end(),
                         [](const InputFile& a, const InputFile& b) { return a.path == b.path; });
  if (twice != files.end()) fail("stored twice: " + twice->path);
  for (const std::string& required : arguments.required) {
    const bool present = std::any_of(files.begin(), files.end(),
                                     [&](const InputFile& file) { return file.path == required; });
    if (!present) fail("required file missing from the asset store: " + required);
  }
  if (arguments.stage) stage(*arguments.stage, files);
  write_output(arguments.output, generate(files, arguments.function));
  return 0;
}
