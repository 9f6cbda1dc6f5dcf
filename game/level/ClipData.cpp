/*
 * Reads a song's JSON asset into a ClipData, giving the whole record or nothing.
 */
#include "game/level/ClipData.h"

#include "game/level/AssetFields.h"

namespace pivot {

std::optional<ClipData> ClipData::FromJson(const nlohmann::json& asset, std::string* error) {
  // Absent keys keep these defaults: without "multiplier" it stays 0, not 1.
  ClipData data;
  AssetFields fields(asset, error);
  fields.Text("clip", data.clip);
  fields.Text("clipname", data.clipname);
  fields.Text("caption", data.caption);
  fields.Text("levelData", data.levelData);
  fields.Int("bpm", data.bpm);
  fields.Float("addoffset", data.addoffset);
  fields.Float("multiplier", data.multiplier);
  fields.Float("volume", data.volume);
  fields.Int("bpb", data.bpb);
  fields.Float("bpmExact", data.bpmExact);
  fields.Ignore("ownLevel");  // what the own-level library knows about a player's song
  // A key neither read nor ignored above fails here, so new fields need a line first.
  if (!fields.Finish()) return std::nullopt;
  return data;
}

}  // namespace pivot
