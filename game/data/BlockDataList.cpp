/*
 * Turns the JSON of map sheets into plain structs, strictly: the first problem found throws a
 * LoadError carrying the path of the offending value. Parse walks sheets, texts and positions in
 * nested loops, and at each level has Reader check the object's keys before pulling out its fields
 * by type. The path grows along with the walk through Index and Join. The list is returned only at
 * the end, so a failed parse yields nothing partial.
 */
#include "game/data/BlockDataList.h"

#include <limits>
#include <set>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"

namespace game {

namespace {

using engine::Json;
using engine::LoadError;

// Reads one JSON object whose keys are the record's fields; `field` names each key for errors.
class Reader {
 public:
  explicit Reader(const std::string& file) : file_(file) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw LoadError(file_ + ": " + where + ": " + what);
  }

  // Hands back j itself, so the check can wrap the value being read. Missing keys pass; only extra
  // ones fail, which catches a misspelt key that would otherwise silently read as a default.
  const Json& Object(const Json& j, const std::string& where, std::initializer_list<const char*> keys) const {
    if (!j.is_object()) Fail(where, std::string("expected an object, got ") + engine::JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known = known || it.key() == k;
      if (!known) Fail(Join(where, it.key()), "unknown key");
    }
    return j;
  }

  // Null stands for both an absent key and a JSON null. The pointer leads into obj, so the parsed
  // document must outlive its use.
  const Json* Array(const Json& obj, const char* key, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (!it->is_array()) Fail(Join(where, key), std::string("expected an array, got ") + engine::JsonTypeName(*it));
    return &*it;
  }

  std::string String(const Json& obj, const char* key, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (!it->is_string()) Fail(Join(where, key), std::string("expected a string, got ") + engine::JsonTypeName(*it));
    return it->get<std::string>();
  }

  std::int32_t Int(const Json& obj, const char* key, const std::string& where) const {
    auto it = obj.find(key);
    if (it == obj.end()) return 0;
    // Unlike in Array and String, an explicit null fails here, and so does 1.0, which is parsed as
    // a floating-point number.
    if (!it->is_number_integer())
      Fail(Join(where, key), std::string("expected an integer, got ") + engine::JsonTypeName(*it));
    // Unsigned values are compared as unsigned: 18446744073709551615 read as a signed 64-bit
    // number would become -1 and pass.
    const bool in_range =
        it->is_number_unsigned()
            ? it->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
            : it->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                  it->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!in_range) Fail(Join(where, key), "integer out of 32-bit range");
    return static_cast<std::int32_t>(it->get<std::int64_t>());
  }

  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }
  static std::string Index(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

 private:
  // A reference, so the file name must outlive the Reader.
  const std::string& file_;
};

}  // namespace

BlockDataList BlockDataList::Parse(std::string_view text, const std::string& file) {
  const Json root = engine::ParseJson(text, file);
  const Reader r(file);
  BlockDataList out;
  r.Object(root, "(root)", {"block_data"});
  // The empty path makes Join give "block_data" with no prefix.
  const Json* blocks = r.Array(root, "block_data", "");
  if (!blocks) return out;
  std::set<std::string> names;
  for (std::size_t b = 0; b < blocks->size(); ++b) {
    const std::string bw = Reader::Index("block_data", b);
    const Json& bj = r.Object((*blocks)[b], bw, {"data", "name"});
    BlockData block;
    block.name = r.String(bj, "name", bw);
    // A sheet without a name counts as having an empty one, so two unnamed sheets also clash.
    if (!names.insert(block.name).second)
      r.Fail(Reader::Join(bw, "name"), "sheet name \"" + block.name + "\" used twice");
    if (const Json* datas = r.Array(bj, "data", bw)) {
      for (std::size_t d = 0; d < datas->size(); ++d) {
        const std::string dw = Reader::Index(Reader::Join(bw, "data"), d);
        const Json& dj = r.Object((*datas)[d], dw, {"pos_list", "text"});
        Data data;
        data.text = r.String(dj, "text", dw);
        if (const Json* poss = r.Array(dj, "pos_list", dw)) {
          for (std::size_t p = 0; p < poss->size(); ++p) {
            const std::string pw = Reader::Index(Reader::Join(dw, "pos_list"), p);
            const Json& pj = r.Object((*poss)[p], pw, {"x", "y"});
            // Braces evaluate left to right, so a bad x is reported before a bad y.
            data.pos_list.push_back(Position{r.Int(pj, "x", pw), r.Int(pj, "y", pw)});
          }
        }
        block.data.push_back(std::move(data));
      }
    }
    out.block_data.push_back(std::move(block));
  }
  return out;
}

}  // namespace game
