// Plain records list their fields once, in declaration order:
//
//   struct AmmoData {
//       int Index = 0;
//       bool IsNew = true;
//       template <class F> void VisitFields(F&& f) { f("Index", Index); f("IsNew", IsNew); }
//   };
//
// ToJson writes the fields in that order; FromJson reads them by name, ignores unknown keys
// and keeps the record's own value for a key that is missing or of the wrong type. Lists are read element
// by element, so one damaged entry never costs the others: an unreadable value is dropped, an unreadable
// record replaced by a fresh one (the positions of the others hold). An integral float (3.0) reads as an
// integer. With a ReadIssues, every value not read as written is named there.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/json.h"
#include "platform/json_text.h"
#include "platform/math.h"

namespace pf {

template <class T>
concept Record = requires(T& t) { t.VisitFields([](const char*, auto&) {}); };

// The values a read could not take as written, each with what became of it.
struct ReadIssue {
    std::string path;  // "CurExp", "ammoDatas[2]", "ammoDatas[2].PowerLevel"
    const char* fix;   // "kept its own value", "dropped" or "replaced by a fresh entry"
};
struct ReadIssues {
    std::vector<ReadIssue> list;
};

template <class T> Json ToJson(const T& value);
template <class T> bool FromJson(const Json& j, T& value, ReadIssues* issues = nullptr, const std::string& path = "");

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <class T>
Json ToJson(const T& value) {
    if constexpr (Record<T>) {
        Json j = Json::object();
        const_cast<T&>(value).VisitFields([&j](const char* name, auto& field) { j[name] = ToJson(field); });
        return j;
    } else if constexpr (detail::IsVector<T>::value) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(ToJson(e));
        return j;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(static_cast<int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<float>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json{{"x", value.x}, {"y", value.y}, {"z", value.z}};
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

// False when the value was not of a usable type (the target is left unchanged).
template <class T>
bool FromJson(const Json& j, T& value, ReadIssues* issues, const std::string& path) {
    if constexpr (Record<T>) {
        if (!j.is_object()) return false;
        value.VisitFields([&j, issues, &path](const char* name, auto& field) {
            auto it = j.find(name);
            if (it == j.end()) return;
            const std::string at = path.empty() ? std::string(name) : path + "." + name;
            if (!FromJson(*it, field, issues, at) && issues) issues->list.push_back({at, "kept its own value"});
        });
        return true;
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) return false;
        T out;
        for (size_t i = 0; i < j.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            using E = typename T::value_type;
            E item{};
            if (FromJson(j[i], item, issues, at)) {
                out.push_back(std::move(item));
            } else if constexpr (Record<E>) {
                // A record's place may be its meaning (one weapon per row): a fresh one keeps the others in place.
                out.push_back(E{});
                if (issues) issues->list.push_back({at, "replaced by a fresh entry"});
            } else if (issues) {
                issues->list.push_back({at, "dropped"});
            }
        }
        value = std::move(out);
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        value = j.template get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
        using I = std::conditional_t<std::is_enum_v<T>, int64_t, T>;
        if (j.is_number_integer()) {
            value = static_cast<T>(j.template get<int64_t>());
            return true;
        }
        // Some writers save whole numbers as floats.
        if (!j.is_number_float()) return false;
        const double d = j.template get<double>();
        if (std::trunc(d) != d || d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d >= std::ldexp(1.0, std::numeric_limits<I>::digits))
            return false;
        value = static_cast<T>(static_cast<int64_t>(d));
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        value = static_cast<T>(j.template get<float>());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        value = j.template get<std::string>();
        return true;
    } else if constexpr (std::is_same_v<T, Vector3>) {
        if (!j.is_object()) return false;
        Vector3 v = value;
        FromJson(j.value("x", Json(v.x)), v.x);
        FromJson(j.value("y", Json(v.y)), v.y);
        FromJson(j.value("z", Json(v.z)), v.z);
        value = v;
        return true;
    } else {
        static_assert(sizeof(T) == 0, "type has no JSON form");
    }
}

template <class T>
std::string ToJsonText(const T& value) {
    return DumpJson(ToJson(value));  // a stored string that is not UTF-8 must not abort the save
}

// A parse error is a status (with its message), never an exception.
template <class T>
bool FromJsonText(std::string_view text, T& value, std::string* error = nullptr, ReadIssues* issues = nullptr) {
    Json j;
    std::string why;
    if (!ParseJson(std::string(text), j, why)) {
        if (error) *error = "not valid JSON: " + why;
        return false;
    }
    if (!FromJson(j, value, issues)) {
        if (error) *error = "JSON of the wrong shape";
        return false;
    }
    return true;
}

}  // namespace pf
