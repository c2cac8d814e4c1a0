// The document file format's constants: the header, the chunk header, the string cap and the id of
// every chunk kind, with a readable name for each (used by dumps and diagnostics).
// A document is a 12-byte header followed by nested chunks: u16 id, u32 content length, content.
#pragma once

#include "krxTypes.h"

namespace krx {
namespace scene {

// Chunk ids, with the chunk that normally holds each one.
enum EOrvelChunkId : u16 {
    EOC_DOCUMENT = 1,                // top level, first chunk
    EOC_SCENE = 2,                   // in EOC_DOCUMENT, one per scene
    EOC_HOTSPOT_APPEARANCE = 3,      // in a hotspot payload
    EOC_APPEARANCE_TEXT_1 = 4,       // in EOC_HOTSPOT_APPEARANCE
    EOC_APPEARANCE_TEXT_2 = 5,       // in EOC_HOTSPOT_APPEARANCE
    EOC_APPEARANCE_TEXT_3 = 6,       // in EOC_HOTSPOT_APPEARANCE
    EOC_NODE_TREE = 8,               // in EOC_SCENE: the root node record
    EOC_NODE = 9,                    // in EOC_NODE_TREE and EOC_NODE: a node record
    EOC_NODE_PAYLOAD = 10,           // in EOC_NODE: the node kind's own fields
    EOC_MATERIAL = 11,               // in EOC_NODE and EOC_MESH_BUFFER
    EOC_EMBEDDED_FILES = 12,         // top level, after EOC_DOCUMENT
    EOC_EMBEDDED_FILE = 13,          // in EOC_EMBEDDED_FILES
    EOC_MESH = 14,                   // in a mesh node payload
    EOC_MESH_BUFFER = 15,            // in EOC_MESH and embedded animated meshes
    EOC_INDICES = 16,                // in EOC_MESH_BUFFER: 16-bit indices
    EOC_VERTICES_STANDARD = 17,      // in EOC_MESH_BUFFER: 36 bytes per vertex
    EOC_VERTICES_2TCOORDS = 18,      // in EOC_MESH_BUFFER: 44 bytes per vertex
    EOC_VERTICES_TANGENTS = 19,      // in EOC_MESH_BUFFER: 60 bytes per vertex
    EOC_DOCUMENT_SETTINGS = 20,      // in EOC_DOCUMENT
    EOC_SETTINGS_EXECUTABLE = 21,    // in EOC_DOCUMENT_SETTINGS
    EOC_SETTINGS_WEB = 22,           // in EOC_DOCUMENT_SETTINGS
    EOC_CLOSING_VALUE = 23,          // top level, after EOC_EMBEDDED_FILES
    EOC_3D_SCENE_SETTINGS = 24,      // in EOC_SCENE of a 3D scene
    EOC_BEHAVIOUR = 25,              // in EOC_NODE
    EOC_SCENE_BASE = 26,             // in EOC_SCENE, first
    EOC_MESH_FILE_NAME = 27,         // in a mesh node payload
    EOC_SCRIPT = 28,                 // in EOC_DOCUMENT
    EOC_ACTION_LIST = 29,            // in behaviour payloads
    EOC_ACTION = 30,                 // in EOC_ACTION_LIST
    EOC_METADATA = 31,               // in EOC_NODE of mesh nodes
    EOC_METADATA_ENTRY = 32,         // in EOC_METADATA
    EOC_JOINT = 33,                  // in an embedded animated mesh
    EOC_ANIMATION_RANGE = 34,        // in an embedded animated mesh
    EOC_SETTINGS_THIRD = 35,         // in EOC_DOCUMENT_SETTINGS
    EOC_SETTINGS_FOURTH = 36,        // in EOC_DOCUMENT_SETTINGS
    EOC_PANORAMA_CUBE_SIZE = 1002,   // in EOC_SCENE of a panorama scene
    EOC_START_SCENE_INDEX = 1004,    // in EOC_DOCUMENT
    EOC_PANORAMA_VIEW = 1005,        // in EOC_SCENE of a panorama scene
    EOC_PANORAMA_TEXTURE = 1006,     // in EOC_SCENE of a panorama scene
    EOC_3D_SCENE_VECTORS = 1007      // in EOC_SCENE of a 3D scene
};

// Bit flags of an embedded file entry (EOC_EMBEDDED_FILE).
enum EOrvelEmbeddedKind : u32 {
    EOEK_TEXTURE = 1,
    EOEK_SOUND = 2,
    EOEK_ANIMATED_MESH = 4
};

// Size of the file header: magic, version, reserved word.
constexpr u32 ORVEL_HEADER_SIZE = 12;

// Size of a chunk header: u16 id and u32 content length.
constexpr u32 ORVEL_CHUNK_HEADER_SIZE = 6;

// The magic as written; readers also accept it with the last letter in upper case.
constexpr c8 ORVEL_MAGIC[4] = {'o', 'r', 'v', 'l'};
constexpr c8 ORVEL_MAGIC_ALTERNATIVE[4] = {'o', 'r', 'v', 'L'};

// The format version this code writes and the newest one it reads.
constexpr c8 ORVEL_VERSION[4] = {'0', '1', '3', '0'};

// Strings whose stored count is above this are not read.
constexpr u32 ORVEL_MAX_STRING_LENGTH = 104857600;

// A readable name for a chunk id ("document", "node record", ...), or null for an unknown id.
inline const c8* getOrvelChunkName(u16 id) {
    switch (id) {
    case EOC_DOCUMENT: return "document";
    case EOC_SCENE: return "scene";
    case EOC_HOTSPOT_APPEARANCE: return "hotspot appearance";
    case EOC_APPEARANCE_TEXT_1:
    case EOC_APPEARANCE_TEXT_2:
    case EOC_APPEARANCE_TEXT_3: return "appearance text";
    case EOC_NODE_TREE: return "node tree";
    case EOC_NODE: return "node record";
    case EOC_NODE_PAYLOAD: return "node payload";
    case EOC_MATERIAL: return "material";
    case EOC_EMBEDDED_FILES: return "embedded files";
    case EOC_EMBEDDED_FILE: return "embedded file";
    case EOC_MESH: return "mesh";
    case EOC_MESH_BUFFER: return "mesh buffer";
    case EOC_INDICES: return "index data";
    case EOC_VERTICES_STANDARD: return "standard vertices";
    case EOC_VERTICES_2TCOORDS: return "vertices with two texture coordinates";
    case EOC_VERTICES_TANGENTS: return "vertices with tangents";
    case EOC_DOCUMENT_SETTINGS: return "document settings";
    case EOC_SETTINGS_EXECUTABLE:
    case EOC_SETTINGS_WEB:
    case EOC_SETTINGS_THIRD:
    case EOC_SETTINGS_FOURTH: return "settings group";
    case EOC_CLOSING_VALUE: return "closing value";
    case EOC_3D_SCENE_SETTINGS: return "3D scene settings";
    case EOC_BEHAVIOUR: return "behaviour";
    case EOC_SCENE_BASE: return "scene base";
    case EOC_MESH_FILE_NAME: return "mesh file name";
    case EOC_SCRIPT: return "script";
    case EOC_ACTION_LIST: return "action list";
    case EOC_ACTION: return "action";
    case EOC_METADATA: return "metadata";
    case EOC_METADATA_ENTRY: return "metadata entry";
    case EOC_JOINT: return "joint";
    case EOC_ANIMATION_RANGE: return "animation range";
    case EOC_PANORAMA_CUBE_SIZE: return "panorama cube size";
    case EOC_START_SCENE_INDEX: return "start scene index";
    case EOC_PANORAMA_VIEW: return "panorama view settings";
    case EOC_PANORAMA_TEXTURE: return "panorama texture";
    case EOC_3D_SCENE_VECTORS: return "3D scene vectors";
    default: return nullptr;
    }
}

} // namespace scene
} // namespace krx
