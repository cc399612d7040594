// The mid-node report of an element-order object: its lines as debug text
// and on report channel 1, and the timer line.
#include <functional>
#include <string>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "qorElementOrder.h"

namespace {

// Both marker lines are expected in the debug texts alone. The test checks that the opening one is
// absent from channel 1, and a closing one at the end there would break the tail comparison.
const char* const kOpening = "********************Mid Node Report****************************\n";
const char* const kClosing = "********************End of Mid Node Report*********************\n";

class MidNodeReportTest : public ReportCaptureTestBase {};

}  // namespace

// Each case writes its flags, limits and lists straight into a new object, so the report is
// checked without any meshing. One call is then judged on three outputs: the host's debug texts,
// the tail of channel 1, and stdout for the timer line.
TEST_F(MidNodeReportTest, LinesFollowTheChecksThatWereAsked)
{
    struct Case {
        const char* name;
        std::function<void(qorElementOrder&)> state;
        std::vector<std::string> debug;  // every debug text, in order
        std::string channel;             // what channel 1 holds after its banner
    };
    // The "Curved Midnode Option" line is expected on channel 1 but not as debug text, so the two
    // expectations of a case are not simply copies of each other.
    const Case cases[] = {
        {"face pass only, Jacobian asked",
         [](qorElementOrder& o) {
             o.m_bApplyJacobianCheck = true;
             o.m_dJacobianLimit = 10.0;
             o.m_iNumGeneratedMidNodes = 12;
         },
         {kOpening, "Total number of generated Mid Nodes: = 12\n", "Applied Quality Check : Jacobian = 10.000000\n",
          "Number of quality adjusted elements [ie straightened] : = 0\n", kClosing},
         "Total number of generated Mid Nodes: = 12\nApplied Quality Check : Jacobian = 10.000000\n"
         "Number of quality adjusted elements [ie straightened] : = 0\n"},
        {"nothing asked",
         [](qorElementOrder&) {},
         {kOpening, "Total number of generated Mid Nodes: = 0\n",
          "Using Large Default Quality Check : Jacobian =     3.40e+38\n", kClosing},
         "Total number of generated Mid Nodes: = 0\n \t Curved Midnode Option chosen. \n"
         "Using Large Default Quality Check : Jacobian =     3.40e+38\n"},
        {"every check asked, every list filled",
         [](qorElementOrder& o) {
             o.m_bApplyJacobianCheck = true;
             o.m_bApplyDeviationCheck = true;
             o.m_bApplyEplrCheck = true;
             o.m_dJacobianLimit = 5.0;
             o.m_dDeviationLimit = 0.25;
             o.m_iNumGeneratedMidNodes = 40;
             // Null entries are enough because the expected lines show only list sizes. The sizes
             // 2, 1 and 3 differ, so a count taken from the wrong list would show.
             o.m_vFailedElements.assign(2, nullptr);
             o.m_vEplrAdjustedElements.assign(1, nullptr);
             o.m_vQualityAdjustedElements.assign(3, nullptr);
         },
         {kOpening, "Total number of generated Mid Nodes: = 40\n", "Number of failed elements: = 2\n",
          "Applied Quality Check : Jacobian = 5.000000\n", "Applied Quality Check : deviation = 0.250000\n",
          "Applied Quality Check : EPLR\n", "Number of EPLR adjusted elements [ie straightened] : = 1\n",
          "Number of quality adjusted elements [ie straightened] : = 3\n", kClosing},
         "Total number of generated Mid Nodes: = 40\nNumber of failed elements: = 2\n"
         "Applied Quality Check : Jacobian = 5.000000\nApplied Quality Check : deviation = 0.250000\n"
         "Applied Quality Check : EPLR\nNumber of EPLR adjusted elements [ie straightened] : = 1\n"
         "Number of quality adjusted elements [ie straightened] : = 3\n"},
        {"EPLR without the Jacobian test",
         [](qorElementOrder& o) {
             // With the EPLR list empty its count line is left out, while the quality count is
             // still printed as 0. The large default line follows as well, since the Jacobian flag
             // stays off.
             o.m_bApplyEplrCheck = true;
             o.m_iNumGeneratedMidNodes = 3;
         },
         {kOpening, "Total number of generated Mid Nodes: = 3\n", "Applied Quality Check : EPLR\n",
          "Number of quality adjusted elements [ie straightened] : = 0\n",
          "Using Large Default Quality Check : Jacobian =     3.40e+38\n", kClosing},
         "Total number of generated Mid Nodes: = 3\nApplied Quality Check : EPLR\n"
         "Number of quality adjusted elements [ie straightened] : = 0\n \t Curved Midnode Option chosen. \n"
         "Using Large Default Quality Check : Jacobian =     3.40e+38\n"},
    };
    for (const Case& c : cases) {
        restart();
        qorElementOrder order;
        c.state(order);
        // The capture is closed before the first check, so an ASSERT that leaves the test cannot
        // leave stdout redirected.
        testing::internal::CaptureStdout();
        order.printMidNodeReport();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(host.debug.printedTexts, c.debug) << c.name;
        const std::string text = channel1();
        // Guards the subtraction below: sizes are unsigned, so a shorter text would wrap to a huge
        // offset and substr would throw.
        ASSERT_GE(text.size(), c.channel.size()) << c.name;
        // Only the tail is compared because the channel starts with a banner; extra text after the
        // expected lines still fails.
        EXPECT_EQ(text.substr(text.size() - c.channel.size()), c.channel) << c.name << "\n" << text;
        EXPECT_EQ(text.find(kOpening), std::string::npos);
        // No volume was meshed: the timer shows no time.
        EXPECT_EQ(out, "time taken to generate volume mid-nodes = 0 sec\n") << c.name;
    }
}
