<?php include 'Config.inc'; ?>
<!DOCTYPE html>
<html>
<head>
  <title>About - <?php echo SHOP_NAME; ?></title>
</head>
<body>
  <h1>About us</h1>
  <p>Everything a weaver needs, since 1998.</p>
  <form class="newsletter" method="post" action="subscribe.php">
    <h2>Get our newsletter</h2>
    <input type="email" name="email">
    <button type="submit">Sign up</button>
  </form>
  <?php include 'inc/footer.php'; ?>
</body>
</html>
