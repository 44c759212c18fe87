// A bare engine on the headless platform, for the engine's own tests, plus a behaviour that
// writes every hook it sees into a shared journal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRunner.h"

namespace enginetest {

using namespace engine;

using Journal = std::vector<std::string>;

class Recorder : public Behaviour {
public:
    Recorder(Journal& journal, std::string id) : theJournal(journal), theId(std::move(id)) {}
    std::function<void()> OnFrameDo;     // runs inside OnFrame
    std::function<void()> OnActivateDo;  // runs inside OnActivate
    std::function<void()> OnStartDo;
    bool RecordFrames = false;

protected:
    void OnCreate() override { Note("create"); }
    void OnStart() override
    {
        Note("start");
        if (OnStartDo) OnStartDo();
    }
    void OnActivate() override
    {
        Note("activate");
        if (OnActivateDo) OnActivateDo();
    }
    void OnDeactivate() override { Note("deactivate"); }
    void OnDestroy() override { Note("destroy"); }
    void OnFrame() override
    {
        if (RecordFrames) Note("frame");
        if (OnFrameDo) OnFrameDo();
    }

private:
    void Note(const char* what) { theJournal.push_back(theId + ":" + what); }
    Journal& theJournal;
    std::string theId;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Log::AddSink(log); }
    ~EngineTest() override { Log::RemoveSink(log); }

    // A node named `name` with a Recorder writing under the same name.
    std::unique_ptr<Node> Recorded(const std::string& name, Recorder** out = nullptr)
    {
        auto node = std::make_unique<Node>(name);
        Recorder& r = node->Add<Recorder>(journal, name);
        if (out) *out = &r;
        return node;
    }
    Journal Take()
    {
        Journal j = journal;
        journal.clear();
        return j;
    }

    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    HeadlessPlatform platform{std::filesystem::temp_directory_path()};
    Engine engine{platform};
    HeadlessRunner run{platform, engine};
    Journal journal;
};

}  // namespace enginetest
