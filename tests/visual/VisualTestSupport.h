// A null-rendered engine reading from an in-memory package, with model and
// animation fixtures written by the engine's own writers, for the visual
// library's tests.
#pragma once
#include "../core/LogCapture.h"
#include "../core/MemoryPackage.h"
#include "../support/EngineTestSupport.h"
#include "core/FilePackageManager.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/ModelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

std::string animationBytes(const vrell::AnimationFile &animation);
// A size x size PNG.
std::string tinyPng(int size = 2);

class VisualTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
    void put(const std::string &name, const std::string &bytes) { enginePackage().files[name] = bytes; }

    LogCapture log;
    QuietEngineLogger engineLog;
    IVrell3D *engine = nullptr;
};
