// Shared by the PSIA area tests: a camera handle on a simulated camera, the
// canned documents, and a look into the XML documents the kit sends.
#pragma once

#include "CCameraInfo.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace psiatest {

using varkel::test::RecordedRequest;
using varkel::test::Reply;
using varkel::test::SimCamera;

// Fills a record's text field (the text must fit with its zero).
template <size_t N>
void Set(char (&field)[N], const std::string& text)
{
    ASSERT_LT(text.size(), N);
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size());
}

inline std::string Document(const std::string& name)
{
    std::ifstream in(std::string(VARKEL_PSIA_DOCUMENTS) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A document with the root `root` around `inner`, as a camera writes it.
inline std::string Doc(const std::string& root, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" + inner + "</" + root + ">\n";
}

// Resources more than one area's tests serve.
inline const std::string kTriggers = "/PSIA/Custom/Event/triggers";
inline const std::string kMethods = "/PSIA/Custom/Event/notification";
inline const std::string kFtp = kMethods + "/ftp";
inline const std::string kHttp = kMethods + "/httpHost";
inline const std::string kUsers = "/PSIA/Security/AAA/users";

// A parsed XML document; paths are element names joined by '/', below the root.
class Xml {
public:
    explicit Xml(const std::string& text) { doc_.Parse(text.c_str()); }
    bool Ok() const { return !doc_.Error() && doc_.RootElement() != nullptr; }
    std::string RootName() const { return Ok() ? doc_.RootElement()->ValueStr() : std::string(); }

    const TiXmlElement* Find(std::string_view path, const TiXmlElement* from = nullptr) const
    {
        const TiXmlElement* e = from ? from : doc_.RootElement();
        while (e != nullptr && !path.empty()) {
            const size_t slash = path.find('/');
            const std::string name(path.substr(0, slash));
            e = e->FirstChildElement(name.c_str());
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
        return e;
    }
    // The element's text; nullopt when the element is missing.
    std::optional<std::string> Text(std::string_view path, const TiXmlElement* from = nullptr) const
    {
        const TiXmlElement* e = Find(path, from);
        if (e == nullptr)
            return std::nullopt;
        return std::string(e->GetText() ? e->GetText() : "");
    }
    std::vector<const TiXmlElement*> Children(std::string_view path, const char* name) const
    {
        std::vector<const TiXmlElement*> out;
        const TiXmlElement* parent = Find(path);
        for (const TiXmlElement* e = parent ? parent->FirstChildElement(name) : nullptr; e != nullptr;
             e = e->NextSiblingElement(name))
            out.push_back(e);
        return out;
    }

private:
    TiXmlDocument doc_;
};

// A camera handle on a fresh simulated camera.
class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { VARKEL_DestroyCameraHandle(handle); }

    CCameraInfo& Camera() { return *static_cast<CCameraInfo*>(handle); }

    void Serve(const std::string& path, const std::string& documentName) { cam.Store(path, Document(documentName)); }

    std::vector<RecordedRequest> Requests(const std::string& method = "") const
    {
        std::vector<RecordedRequest> out;
        for (auto& r : cam.Requests())
            if (method.empty() || r.method == method)
                out.push_back(r);
        return out;
    }
    size_t RequestCount() const { return cam.Requests().size(); }
    // The one request of that method since the last ClearRequests.
    RecordedRequest Only(const std::string& method) const
    {
        const auto found = Requests(method);
        EXPECT_EQ(found.size(), 1u) << method;
        return found.empty() ? RecordedRequest{} : found.front();
    }

    SimCamera cam;
    void* handle = nullptr;
};

} // namespace psiatest
