/*
 * Checks the binary codec used for channel messages: plain values, method calls and reply
 * envelopes must come back from their bytes unchanged, and malformed bytes must be refused with a
 * CodecError. It needs no fixture, since each check encodes and decodes on the spot.
 */
#include "vimo/engine/standard_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vimo::engine {
namespace {

TEST(StandardCodecTest, EveryValueTypeSurvivesARoundTrip) {
  // Lists within maps within lists, with a null and a map keyed by an integer, so that nested
  // decoding has to stop at exactly the right byte each time.
  const EncodableValue nested = EncodableList{
      EncodableValue(),
      true,
      false,
      std::int64_t{7},
      2.5,
      "x",
      EncodableMap{
          {"inner", EncodableList{std::int64_t{1}, EncodableMap{{std::int64_t{2}, "two"}}}}}};
  const std::vector<EncodableValue> cases = {
      EncodableValue(),
      true,
      false,
      std::int64_t{0},
      std::int64_t{-1},
      std::numeric_limits<std::int64_t>::min(),
      std::numeric_limits<std::int64_t>::max(),
      0.0,
      -0.0,
      1.5,
      std::numeric_limits<double>::max(),
      std::numeric_limits<double>::denorm_min(),
      -std::numeric_limits<double>::infinity(),
      "",
      "Vimo-vimo — déjà 20″",
      std::string(300, 'a'),  // a size that needs two bytes
      EncodableList{},
      EncodableMap{},
      nested,
  };
  // Compares with ==, which treats 0.0 and -0.0 as equal and NaN as unequal to itself. Those two
  // need the test below.
  for (const auto& value : cases) {
    EXPECT_EQ(StandardCodec::decode(StandardCodec::encode(value)), value);
  }
}

TEST(StandardCodecTest, KeepsTheSignOfZeroAndNaN) {
  const auto negativeZero = std::get<double>(StandardCodec::decode(StandardCodec::encode(-0.0)));
  // signbit tells -0.0 from 0.0 where a comparison cannot.
  EXPECT_TRUE(std::signbit(negativeZero));
  const auto nan = std::get<double>(
      StandardCodec::decode(StandardCodec::encode(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(nan));
}

TEST(StandardCodecTest, RejectsMalformedInput) {
  // A valid message whose last element is the 5, so dropping the final byte cuts into that number.
  const auto good = StandardCodec::encode(EncodableList{"abc", std::int64_t{5}});
  const std::vector<Bytes> bad = {
      {},                                   // nothing at all
      Bytes(good.begin(), good.end() - 1),  // truncated
      {99},                                 // unknown tag
      {5, 0xFF, 0xFF, 0xFF, 0x7F},          // string longer than the message
      {0, 0},                               // trailing bytes
  };
  // Each input must throw, even where a whole value could be read first, as with the trailing
  // byte.
  for (const auto& bytes : bad) {
    EXPECT_THROW(StandardCodec::decode(bytes), CodecError);
  }
}

TEST(StandardCodecTest, MethodCallsAndEnvelopesRoundTrip) {
  const MethodCall call{"getIdleSeconds", EncodableMap{{"a", std::int64_t{1}}}};
  const auto decoded = StandardCodec::decodeMethodCall(StandardCodec::encodeMethodCall(call));
  EXPECT_EQ(decoded.method, "getIdleSeconds");
  EXPECT_EQ(decoded.arguments, call.arguments);

  const auto success = StandardCodec::decodeEnvelope(StandardCodec::encodeSuccessEnvelope(1.5));
  EXPECT_EQ(success.kind, MethodResponse::Kind::success);
  EXPECT_EQ(success.value, EncodableValue(1.5));

  // Code, message and details are checked one by one, so swapped fields would show.
  const auto error =
      StandardCodec::decodeEnvelope(StandardCodec::encodeErrorEnvelope("E1", "broken", "detail"));
  EXPECT_EQ(error.kind, MethodResponse::Kind::error);
  EXPECT_EQ(error.errorCode, "E1");
  EXPECT_EQ(error.errorMessage, "broken");
  EXPECT_EQ(error.errorDetails, EncodableValue("detail"));

  // An envelope of no bytes is a valid answer meaning that nobody handled the call, whereas
  // decode() refuses the same empty input as a value.
  EXPECT_EQ(StandardCodec::decodeEnvelope({}).kind, MethodResponse::Kind::notImplemented);
}

}  // namespace
}  // namespace vimo::engine
